// The EncryptedEnvelope: {"v":1,"algo":"AES-256-GCM","iv":..,"tag":..,"data":..}
// around the compact JSON array of a collection, AES-256-GCM with a fresh
// 12-byte nonce and the file's additional data "{db}:{file name}".
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/unicode.hpp"
#include "json/kept_collection.hpp"
#include "store/crypto.hpp"

namespace vk::store {

namespace {

constexpr const char* kAlgo = "AES-256-GCM";
constexpr std::size_t kIvLen = 12;
constexpr std::size_t kTagLen = 16;
// The cipher's one failure text: it names no cause.
constexpr const char* kCipherFailure = "cipher operation failed";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx new_ctx() { return CipherCtx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// One AES-256-GCM context per thread and direction, the cipher fetched and
// the nonce length set once; its key schedule is kept while the key stays
// the same, so that a read or write only sets the key when it changed and
// the nonce. None when the context cannot be had.
class ThreadCipher {
 public:
  explicit ThreadCipher(bool encrypt) : encrypt_(encrypt), ctx_(nullptr, &EVP_CIPHER_CTX_free) {}

  EVP_CIPHER_CTX* begin(const Key& key, std::string_view iv) {
    if (!ctx_ && !make()) return nullptr;
    const unsigned char* k = keyed_ && key == key_ ? nullptr : key.data();
    const int ok = encrypt_ ? EVP_EncryptInit_ex(ctx_.get(), nullptr, nullptr, k, bytes(iv))
                            : EVP_DecryptInit_ex(ctx_.get(), nullptr, nullptr, k, bytes(iv));
    if (ok != 1) {
      ctx_.reset();  // made afresh next time
      keyed_ = false;
      return nullptr;
    }
    key_ = key;
    keyed_ = true;
    return ctx_.get();
  }

 private:
  bool make() {
    CipherCtx ctx = new_ctx();
    if (!ctx) return false;
    const int ok = encrypt_ ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr)
                            : EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    if (ok != 1 || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kIvLen), nullptr) != 1)
      return false;
    ctx_ = std::move(ctx);
    keyed_ = false;
    return true;
  }

  const bool encrypt_;
  CipherCtx ctx_;
  Key key_{};
  bool keyed_ = false;
};

EVP_CIPHER_CTX* thread_cipher(bool encrypt, const Key& key, std::string_view iv) {
  thread_local ThreadCipher encrypting(true), decrypting(false);
  return (encrypt ? encrypting : decrypting).begin(key, iv);
}

// Decrypts the ciphertext in place under the 16-byte tag; false when it does
// not authenticate.
bool open_in_place(const Key& key, std::string_view iv, std::string_view aad, std::string& cipher,
                   std::string_view tag) {
  if (iv.size() != kIvLen || tag.size() != kTagLen) return false;
  if (cipher.size() > static_cast<std::size_t>(INT32_MAX) || aad.size() > static_cast<std::size_t>(INT32_MAX))
    return false;
  EVP_CIPHER_CTX* ctx = thread_cipher(false, key, iv);
  if (!ctx) return false;
  int len = 0;
  if (EVP_DecryptUpdate(ctx, nullptr, &len, bytes(aad), static_cast<int>(aad.size())) != 1) return false;
  auto* o = reinterpret_cast<unsigned char*>(cipher.data());
  int written = 0;
  if (!cipher.empty() && EVP_DecryptUpdate(ctx, o, &written, o, static_cast<int>(cipher.size())) != 1)
    return false;
  unsigned char tag_copy[kTagLen];
  std::memcpy(tag_copy, tag.data(), kTagLen);
  if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen), tag_copy) != 1) return false;
  int final_len = 0;
  if (EVP_DecryptFinal_ex(ctx, o + written, &final_len) != 1) {
    cipher.clear();  // never hand out unauthenticated bytes
    return false;
  }
  cipher.resize(static_cast<std::size_t>(written + final_len));
  return true;
}

std::string decrypt_failed(std::string_view aad) {
  return "decrypt failed (" + std::string(aad) + "): " + kCipherFailure;
}

struct DecodedFields {
  std::string iv, tag, data;
};

// The plaintext of decoded fields under the key: the nonce's length and the
// tag. Its UTF-8 is checked by the parse that follows (see
// decode_collection_file).
Result<std::string> open_fields(const Key& key, DecodedFields f, std::string_view aad) {
  if (f.iv.size() != kIvLen) return err(decrypt_failed(aad));
  // The cipher takes the last 16 bytes of data and tag joined as the tag.
  std::string cipher = std::move(f.data);
  std::string tag = std::move(f.tag);
  if (tag.size() != kTagLen) {
    cipher += tag;
    if (cipher.size() < kTagLen) return err(decrypt_failed(aad));
    tag = cipher.substr(cipher.size() - kTagLen);
    cipher.resize(cipher.size() - kTagLen);
  }
  if (!open_in_place(key, f.iv, aad, cipher, tag)) return err(decrypt_failed(aad));
  return cipher;
}

// The key first, then iv, tag and data from Base64, the first field that
// does not decode ending it.
Result<std::string> decrypt_envelope(const json::object& env, std::string_view aad, const Result<Key>& key) {
  if (!key) return err(key.error());
  DecodedFields f;
  for (auto [name, out] : {std::pair{"iv", &f.iv}, std::pair{"tag", &f.tag}, std::pair{"data", &f.data}}) {
    auto bytes = base64_decode(env.at(name).get_string());
    if (!bytes) return err(bytes.error());
    *out = std::move(*bytes);
  }
  return open_fields(*key, std::move(f), aad);
}

// The text up to the next quote at the front of `rest`, which then starts
// after that quote.
std::optional<std::string_view> up_to_quote(std::string_view& rest) {
  const void* q = std::memchr(rest.data(), '"', rest.size());
  if (!q) return std::nullopt;
  const std::size_t i = static_cast<std::size_t>(static_cast<const char*>(q) - rest.data());
  std::string_view s = rest.substr(0, i);
  rest.remove_prefix(i + 1);
  return s;
}

bool take(std::string_view& rest, std::string_view prefix) {
  if (rest.substr(0, prefix.size()) != prefix) return false;
  rest.remove_prefix(prefix.size());
  return true;
}

// The envelope exactly as this store writes it, its three fields decoded,
// without building a JSON value. None for any other text, which then goes
// through the JSON reader; a field that does not decode goes that way too,
// so that the reader and the decoder give their usual messages. A field
// that decodes holds no backslash, so no escape can hide in it, and the
// result is the one the reader's way gives.
std::optional<DecodedFields> canonical_envelope(std::string_view text) {
  std::string_view rest = text;
  if (!take(rest, R"({"v":1,"algo":"AES-256-GCM","iv":")")) return std::nullopt;
  auto iv = up_to_quote(rest);
  if (!iv || !take(rest, R"(,"tag":")")) return std::nullopt;
  auto tag = up_to_quote(rest);
  if (!tag || !take(rest, R"(,"data":")")) return std::nullopt;
  auto data = up_to_quote(rest);
  if (!data || rest != "}") return std::nullopt;
  auto div = base64_decode(*iv);
  if (!div) return std::nullopt;
  auto dtag = base64_decode(*tag);
  if (!dtag) return std::nullopt;
  auto ddata = base64_decode(*data);
  if (!ddata) return std::nullopt;
  return DecodedFields{std::move(*div), std::move(*dtag), std::move(*ddata)};
}

// Blanks, tabs, line feeds and carriage returns only.
bool json_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text less its leading and trailing Unicode white space. Collection
// files are mostly ASCII, so the common case stays a view.
std::string_view trim_view(std::string_view text, std::string& storage) {
  std::size_t b = 0, e = text.size();
  while (b < e && json_blank(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && json_blank(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string_view inner = text.substr(b, e - b);
  auto ascii_edge = [](unsigned char c) { return c < 0x80 && !(c >= 0x09 && c <= 0x0D) && c != ' '; };
  if (inner.empty() || (ascii_edge(inner.front()) && ascii_edge(inner.back()))) return inner;
  storage = unicode::trim(inner);
  return storage;
}

}  // namespace

bool is_encrypted_envelope(const json::value& v) {
  if (!v.is_object()) return false;
  const json::object& o = v.get_object();
  const json::value* ver = o.if_contains("v");
  if (!ver) return false;
  const bool one = (ver->is_int64() && ver->get_int64() == 1) || (ver->is_uint64() && ver->get_uint64() == 1);
  if (!one) return false;
  const json::value* algo = o.if_contains("algo");
  if (!algo || !algo->is_string() || algo->get_string() != kAlgo) return false;
  for (const char* k : {"iv", "tag", "data"}) {
    const json::value* f = o.if_contains(k);
    if (!f || !f->is_string()) return false;
  }
  return true;
}

namespace {

constexpr std::string_view kEnvelopeHead = R"({"v":1,"algo":"AES-256-GCM","iv":")";

// The envelope of a plaintext given a piece at a time, written straight into
// one buffer: the ciphertext is made a slice at a time and each slice goes to
// Base64 while it is still in cache, the tag (known last) filling the room
// kept for it. Pieces are left as they are.
class Sealer {
 public:
  // `reserve`: what the envelope is expected to take, so that it is not grown.
  bool begin(const Key& key, std::string_view iv, std::string_view aad, std::size_t reserve) {
    if (aad.size() > static_cast<std::size_t>(INT32_MAX) || iv.size() != kIvLen) return false;
    ctx_ = thread_cipher(true, key, iv);
    if (!ctx_) return false;
    int len = 0;
    if (EVP_EncryptUpdate(ctx_, nullptr, &len, bytes(aad), static_cast<int>(aad.size())) != 1) return false;
    out_.reserve(std::max(reserve, kEnvelopeHead.size() + 64 + kTagText));
    out_ += kEnvelopeHead;
    base64_append(out_, iv);
    out_ += R"(","tag":")";
    tag_at_ = out_.size();
    out_.append(kTagText, '=');
    out_ += R"(","data":")";
    return true;
  }

  // Slices of a multiple of three bytes, so that Base64 needs no padding
  // between them; a cipher that hands back fewer bytes keeps the rest for
  // the next slice. A plaintext the reader could not open is refused.
  bool update(std::string_view plain) {
    if (!ctx_ || plain.size() > static_cast<std::size_t>(INT32_MAX) - sealed_) return fail();
    sealed_ += plain.size();
    const auto* in = bytes(plain);
    for (std::size_t at = 0; at < plain.size();) {
      const std::size_t n = std::min(kSlice, plain.size() - at);
      int written = 0;
      if (EVP_EncryptUpdate(ctx_, slice_ + held_, &written, in + at, static_cast<int>(n)) != 1) return fail();
      at += n;
      held_ += static_cast<std::size_t>(written);
      const std::size_t whole = held_ / 3 * 3;
      base64_append(out_, std::string_view(reinterpret_cast<const char*>(slice_), whole));
      std::memmove(slice_, slice_ + whole, held_ - whole);
      held_ -= whole;
    }
    return true;
  }

  std::optional<std::string> finish() {
    if (!ctx_) return std::nullopt;
    int final_len = 0;
    if (EVP_EncryptFinal_ex(ctx_, slice_ + held_, &final_len) != 1) return std::nullopt;
    held_ += static_cast<std::size_t>(final_len);
    base64_append(out_, std::string_view(reinterpret_cast<const char*>(slice_), held_));
    unsigned char tag[kTagLen];
    if (EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen), tag) != 1) return std::nullopt;
    const std::string tag_text = base64_encode(std::string_view(reinterpret_cast<const char*>(tag), kTagLen));
    out_.replace(tag_at_, kTagText, tag_text);
    out_ += R"("})";
    ctx_ = nullptr;
    return std::move(out_);
  }

 private:
  bool fail() {
    ctx_ = nullptr;
    return false;
  }

  static constexpr std::size_t kTagText = (kTagLen + 2) / 3 * 4;
  static constexpr std::size_t kSlice = 3 * 16 * 1024;
  EVP_CIPHER_CTX* ctx_ = nullptr;
  std::string out_;
  std::size_t tag_at_ = 0, held_ = 0, sealed_ = 0;
  unsigned char slice_[kSlice + 64];
};

}  // namespace

namespace {

// The plaintext of an envelope file as this store writes it, read from `fd`
// a piece at a time and handed to `sink` as it is decrypted: false when the
// file is not that envelope, anything in it does not read or open, or the
// sink refuses a piece. What the sink was given counts only once this says
// true (the tag is checked last).
bool stream_plaintext(int fd, std::string_view head, std::string_view additional_data, const Key& key,
                      const std::function<bool(std::string_view)>& sink) {
  std::string_view rest = head;
  if (!take(rest, kEnvelopeHead)) return false;
  auto iv = up_to_quote(rest);
  if (!iv || !take(rest, R"(,"tag":")")) return false;
  auto tag = up_to_quote(rest);
  if (!tag || !take(rest, R"(,"data":")")) return false;
  auto div = base64_decode(*iv);
  auto dtag = base64_decode(*tag);
  if (!div || !dtag || div->size() != kIvLen || dtag->size() != kTagLen) return false;
  if (additional_data.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  EVP_CIPHER_CTX* ctx = thread_cipher(false, key, *div);
  if (!ctx) return false;
  int len = 0;
  if (EVP_DecryptUpdate(ctx, nullptr, &len, bytes(additional_data), static_cast<int>(additional_data.size())) != 1)
    return false;

  constexpr std::size_t kPiece = 256 * 1024;
  std::vector<char> piece(kPiece);
  // The Base64 not decoded yet: the last group is held back until the data
  // is known to end elsewhere, since only the last may carry padding.
  std::string symbols;
  symbols.reserve(kPiece + 8);
  std::string plain(kPiece / 4 * 3 + 8, '\0');
  std::size_t opened = 0;
  auto open_bytes = [&](std::size_t n) {
    opened += n;
    if (opened > static_cast<std::size_t>(INT32_MAX)) return false;  // as the whole read refuses it
    auto* p = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    if (n > 0 && EVP_DecryptUpdate(ctx, p, &written, p, static_cast<int>(n)) != 1) return false;
    return sink(std::string_view(plain.data(), static_cast<std::size_t>(written)));
  };
  std::string after;  // what follows the data's closing quote
  bool data_ended = false;
  off_t at = static_cast<off_t>(head.size() - rest.size());
  while (true) {
    const ssize_t got = ::pread(fd, piece.data(), piece.size(), at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    at += got;
    std::string_view text(piece.data(), static_cast<std::size_t>(got));
    if (!data_ended) {
      const void* q = std::memchr(text.data(), '"', text.size());
      const std::size_t data = q ? static_cast<std::size_t>(static_cast<const char*>(q) - text.data()) : text.size();
      symbols.append(text.substr(0, data));
      if (q) {
        data_ended = true;
        text.remove_prefix(data + 1);
      } else {
        text = {};
      }
      if (symbols.size() > 4) {
        const std::size_t whole = (symbols.size() - 4) / 4 * 4;
        if (!base64_decode_groups(std::string_view(symbols.data(), whole), plain.data())) return false;
        if (!open_bytes(whole / 4 * 3)) return false;
        symbols.erase(0, whole);
      }
    }
    after.append(text);
    if (after.size() > 1) return false;
  }
  if (!data_ended || after != "}" || symbols.size() != 4) return false;
  auto last = base64_decode(symbols);
  if (!last) return false;
  std::memcpy(plain.data(), last->data(), last->size());
  if (!open_bytes(last->size())) return false;
  unsigned char tag_copy[kTagLen];
  std::memcpy(tag_copy, dtag->data(), kTagLen);
  if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen), tag_copy) != 1) return false;
  unsigned char final_bytes[kTagLen];
  int final_len = 0;
  return EVP_DecryptFinal_ex(ctx, final_bytes, &final_len) == 1 && final_len == 0;
}

}  // namespace

std::optional<json::array> stream_collection_file(int fd, std::string_view head, std::string_view additional_data,
                                                  const Key& key) {
  json::CollectionParser parser;
  if (!stream_plaintext(fd, head, additional_data, key, [&](std::string_view piece) { return parser.write(piece); }))
    return std::nullopt;
  return parser.finish();
}

std::optional<std::string> stream_envelope_plaintext(int fd, std::string_view head, std::size_t size,
                                                     std::string_view additional_data, const Key& key) {
  std::string out;
  out.reserve(size / 4 * 3);
  if (!stream_plaintext(fd, head, additional_data, key, [&](std::string_view piece) {
        out.append(piece);
        return true;
      }))
    return std::nullopt;
  return out;
}

Result<std::string> encrypt_collection(const json::array& docs, std::string_view additional_data,
                                       std::size_t size_hint) {
  auto key = derive_db_key();
  if (!key) return err(key.error());
  unsigned char iv[kIvLen];
  if (!random_bytes(iv, sizeof iv)) return err(kRandomSourceFailed);
  std::string_view iv_view(reinterpret_cast<const char*>(iv), sizeof iv);
  // The text goes to the cipher a piece at a time as it is written.
  Sealer sealer;
  bool sealed = sealer.begin(*key, iv_view, additional_data, size_hint);
  if (sealed) json::write_text(docs, [&](std::string_view piece) { sealed = sealed && sealer.update(piece); });
  auto text = sealed ? sealer.finish() : std::nullopt;
  if (!text) return err("encrypt failed (" + std::string(additional_data) + "): " + kCipherFailure);
  return std::move(*text);
}

Result<json::array> decode_collection_file(std::string_view text, std::string_view additional_data) {
  return decode_collection_file(text, additional_data, derive_db_key());
}

namespace {

Result<json::array> decode_file(std::string_view text, std::string_view additional_data, const Result<Key>& key,
                                bool kept) {
  std::string storage;
  std::string_view trimmed = trim_view(text, storage);
  if (trimmed.empty()) return json::array();
  Result<std::string> plain = err("");
  if (auto fields = canonical_envelope(trimmed)) {
    if (!key) return err(key.error());
    plain = open_fields(*key, std::move(*fields), additional_data);
  } else {
    auto parsed = json::parse_collection(trimmed);
    if (!parsed) return err("corrupt local database (" + std::string(additional_data) + ")");
    if (parsed->is_array()) return kept ? json::kept_copy(parsed->get_array()) : std::move(parsed->get_array());
    if (!is_encrypted_envelope(*parsed))
      return err("unsupported local database format (" + std::string(additional_data) + ")");
    plain = decrypt_envelope(parsed->get_object(), additional_data, key);
  }
  if (!plain) return err(plain.error());
  // A parse that succeeds has seen valid UTF-8 throughout; only a failed one
  // needs the check, whose message comes first.
  auto failed = [&](const std::string& error) -> Result<json::array> {
    if (auto bad = unicode::utf8_error(*plain)) return err(*bad);
    return err(error);
  };
  if (kept) {
    auto docs = json::parse_collection_kept(*plain);
    return docs ? std::move(docs) : failed(docs.error());
  }
  auto docs = json::parse_collection(*plain);
  if (!docs) return failed(docs.error());
  if (!docs->is_array()) return json::array();
  return std::move(docs->get_array());
}

}  // namespace

Result<json::array> decode_collection_file(std::string_view text, std::string_view additional_data,
                                           const Result<Key>& key) {
  return decode_file(text, additional_data, key, false);
}

Result<json::array> decode_collection_file_kept(std::string_view text, std::string_view additional_data,
                                                const Result<Key>& key) {
  return decode_file(text, additional_data, key, true);
}

Result<json::array> decode_collection_file_kept(std::string&& text, std::string_view additional_data,
                                                const Result<Key>& key) {
  std::string storage;
  const std::string_view trimmed = trim_view(text, storage);
  auto fields = trimmed.empty() || !storage.empty() ? std::nullopt : canonical_envelope(trimmed);
  if (!fields) return decode_file(text, additional_data, key, true);
  // The file's text goes before the plaintext is made: the largest thing a
  // read holds at once is the plaintext and its documents.
  std::string().swap(text);
  if (!key) return err(key.error());
  auto plain = open_fields(*key, std::move(*fields), additional_data);
  if (!plain) return err(plain.error());
  auto docs = json::parse_collection_kept(*plain);
  if (docs) return docs;
  if (auto bad = unicode::utf8_error(*plain)) return err(*bad);
  return err(docs.error());
}

}  // namespace vk::store

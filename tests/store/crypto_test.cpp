/*
 * Tests three layers that build on one another: base64 text, the 32-byte key derived from the
 * environment or a settings file, and the sealed JSON envelope that holds a collection. The key
 * tests set the variable, derive and compare whole keys. The envelope tests start from one
 * collection sealed by the fixture, alter a copy or build an envelope by hand, and decode it with
 * the same associated text. Many error texts are compared word for word, so rewording a message in
 * the store breaks them.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <fstream>

#include "scoped_env.hpp"
#include "store/crypto.hpp"
#include "store/key_settings.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

using vk::testing::ScopedEnv;
using vk::testing::TempRoot;

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(base64_encode(""), "");
  EXPECT_EQ(base64_encode("f"), "Zg==");
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  EXPECT_EQ(base64_encode("foo"), "Zm9v");
  EXPECT_EQ(base64_encode("foobar"), "Zm9vYmFy");
  // The bits 111110 111111 1111 give the values 62, 63 and, filled up with two zero bits, 60: this
  // pins "+" and "/" rather than the URL alphabet.
  EXPECT_EQ(base64_encode(std::string("\xfb\xff", 2)), "+/8=");
}

// A null message means the text must decode. Symbols are named by their decimal byte value and
// offsets count from 0. A length of 4n+1 can never be base64 and is an input length error, while
// 4n+2 or 4n+3 without its "=" is a padding error. In "Zh==" the "h" is 33, binary 100001, whose
// low four bits belong to no byte and must be zero; in "Zm9=" the same goes for the low two bits
// of "9".
TEST(Base64, DecoderMessages) {
  const std::pair<const char*, const char*> cases[] = {
      {"Zm9v", nullptr},
      {"Zg==", nullptr},
      {"Zm8=", nullptr},
      {"", nullptr},
      {"Zm9v\n", "Invalid symbol 10, offset 4."},
      {"Z!9vZm9v", "Invalid symbol 33, offset 1."},
      {"Zm9v Zm9", "Invalid symbol 32, offset 4."},
      {"Zm=vZm9v", "Invalid symbol 61, offset 2."},
      {"Zm9vZ===", "Invalid symbol 61, offset 5."},
      {"Zg=a", "Invalid symbol 61, offset 2."},
      {"=g==", "Invalid symbol 61, offset 0."},
      {"Zm9vZ", "Invalid input length: 5"},
      {"Z", "Invalid input length: 1"},
      {"Zg", "Invalid padding"},
      {"Zg=", "Invalid padding"},
      {"Zm8", "Invalid padding"},
      {"Zm8==", "Invalid symbol 61, offset 3."},
      {"Zh==", "Invalid last symbol 104, offset 1."},
      {"Zm9=", "Invalid last symbol 57, offset 2."},
  };
  for (auto [text, message] : cases) {
    auto r = base64_decode(text);
    if (!message) {
      EXPECT_TRUE(r) << text << ": " << r.error();
    } else {
      ASSERT_FALSE(r) << text;
      EXPECT_EQ(r.error(), message) << text;
    }
  }
  EXPECT_EQ(*base64_decode("Zm9vYmFy"), "foobar");
  EXPECT_EQ(*base64_decode("+/8="), std::string("\xfb\xff", 2));
}

// Each round checks length n before adding a byte, so lengths 0 to 69 meet every remainder by
// three. The added values pass 127 from n = 4 (159) on, which brings in bytes outside ASCII.
TEST(Base64, RoundTripsEveryLength) {
  std::string bytes;
  for (int n = 0; n < 70; ++n) {
    auto back = base64_decode(base64_encode(bytes));
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, bytes);
    bytes.push_back(static_cast<char>(n * 37 + 11));
  }
}

class AtRestKey : public ::testing::Test {
 protected:
  // Declared before config_, whose initialiser asks it for the path; members are initialised in
  // this order.
  TempRoot root_;
  // No settings file unless a test writes one.
  ScopedEnv config_{"XDG_CONFIG_HOME", (root_.path() / "config").string()};

  // Derives the key with the variable set to env, or unset when env is null. It dereferences the
  // result, so a test that expects a failure has to call derive_db_key itself.
  static Key key_for(const char* env) {
    ScopedEnv e("LOCAL_DB_ENCRYPTION_KEY", env ? std::optional<std::string>(env) : std::nullopt);
    auto k = derive_db_key();
    EXPECT_TRUE(k) << k.error();
    return *k;
  }
};

// Two digits make one byte, first pair first: "00" is raw[0], "11" is raw[1] and the last "ff" is
// raw[31].
TEST_F(AtRestKey, RawHexKeyInEitherCaseAndTrimmed) {
  const char* lower = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  Key raw = key_for(lower);
  EXPECT_EQ(raw[0], 0x00);
  EXPECT_EQ(raw[1], 0x11);
  EXPECT_EQ(raw[31], 0xff);
  EXPECT_EQ(key_for("00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF"), raw);
  EXPECT_EQ(key_for(" \t00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n"), raw);
}

// A blank value counts as unset. Blanks around a passphrase are trimmed, the ideographic space
// included, but blanks inside it count.
TEST_F(AtRestKey, PassphrasesAndTheDefault) {
  EXPECT_EQ(builtin_default_db_passphrase().size(), 31u);
  EXPECT_EQ(db_key_salt().size(), 25u);
  Key unset = key_for(nullptr);
  EXPECT_EQ(key_for(" \t "), unset);
  EXPECT_EQ(key_for(std::string(builtin_default_db_passphrase()).c_str()), unset);
  EXPECT_NE(key_for("correct horse"), unset);
  EXPECT_EQ(key_for("  correct horse\u3000"), key_for("correct horse"));
  EXPECT_NE(key_for("correct  horse"), key_for("correct horse"));
  // Near-keys are passphrases.
  std::string g(64, 'a');
  // One "g" among 64 characters stops the text being hex; read as hex it would start with the byte
  // 0xaa.
  g[10] = 'g';
  Key near = key_for(g.c_str());
  EXPECT_NE(near[0], 0xaa);
  // Hex digits of any other length are passphrases too, neither cut nor filled up to 64, so 62 and
  // 66 of them give different keys.
  EXPECT_NE(key_for(std::string(62, 'a').c_str()), key_for(std::string(66, 'a').c_str()));
}

TEST_F(AtRestKey, SettingsFileSuppliesTheDefaultPassphrase) {
  Key builtin = key_for(nullptr);
  std::filesystem::create_directories(root_.path() / "config" / "co.varkonaerp.erp");
  auto file = root_.path() / "config" / "co.varkonaerp.erp" / "settings.json";
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next derivation reads it. Opening it again further down empties the file first.
  std::ofstream(file) << R"({"default_db_passphrase":"another-installation-passphrase"})";
  EXPECT_EQ(key_for(nullptr), key_for("another-installation-passphrase"));
  EXPECT_NE(key_for(nullptr), builtin);
  std::ofstream(file) << R"({"other":1})";
  EXPECT_EQ(key_for(nullptr), builtin);
  std::ofstream(file) << "not json";
  // An unreadable settings file must be an error and not a return to the built-in passphrase,
  // which would quietly yield a different key.
  ScopedEnv e("LOCAL_DB_ENCRYPTION_KEY", std::nullopt);
  auto broken = derive_db_key();
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().rfind("read settings " + file.string() + ": ", 0), 0u) << broken.error();
}

// Writes the members in a fixed order and takes the three values as they come, so callers encode
// to base64 themselves and may pass malformed text on purpose.
std::string envelope_text(std::string_view iv, std::string_view tag, std::string_view data) {
  json::Writer w;
  w.begin_object().key("v").integer(1).key("algo").string("AES-256-GCM");
  w.key("iv").string(iv).key("tag").string(tag).key("data").string(data).end_object();
  return w.take();
}

class Envelope : public ::testing::Test {
 protected:
  TempRoot root_;
  const std::string aad_ = "varkona:budgets.json";
  json::array docs_ = json::parse(R"([{"a":1},{"b":[true,null]}])")->get_array();
  // Sealed from docs_ and aad_, which therefore have to be declared above it.
  json::object env_ = json::parse(*encrypt_collection(docs_, aad_))->get_object();

  // Replaces one member in a copy, so env_ stays whole for the next call in the same test.
  Result<json::array> decode_with(const char* member, std::string value) {
    json::object e = env_;
    e[member] = value;
    return decode_collection_file(json::to_text(e), aad_);
  }
  // An envelope around any plaintext, sealed under the test key.
  Result<json::array> decode_sealed(const std::string& plain) {
    unsigned char key[32];
    // Byte i comes from the two hex digits at 2*i of the test key.
    for (int i = 0; i < 32; ++i)
      key[i] = static_cast<unsigned char>(std::stoi(std::string(vk::testing::kTestKey + 2 * i, 2), nullptr, 16));
    // Twelve bytes is OpenSSL's default iv length for GCM, so no length has to be set on the
    // context.
    const std::string iv = "0123456789ab";
    std::string out(plain.size(), '\0');
    unsigned char tag[16];
    int len = 0, fin = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, reinterpret_cast<const unsigned char*>(iv.data()));
    // A null output buffer marks these bytes as associated data: authenticated but not encrypted.
    // They have to go in before the plaintext.
    EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad_.data()), int(aad_.size()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                      reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
    // GCM adds no padding, so this writes no bytes, but it completes the tag, which can be read
    // only afterwards.
    EVP_EncryptFinal_ex(ctx, nullptr, &fin);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
    EVP_CIPHER_CTX_free(ctx);
    return decode_collection_file(
        envelope_text(base64_encode(iv), base64_encode(std::string(reinterpret_cast<char*>(tag), 16)), base64_encode(out)),
        aad_);
  }
};

TEST_F(Envelope, ReadsBackAndIgnoresExtraKeys) {
  EXPECT_EQ(json::to_text(*decode_collection_file(json::to_text(env_), aad_)), json::to_text(docs_));
  json::object e = env_;
  e["comment"] = "kept by hand";
  EXPECT_TRUE(decode_collection_file(json::to_text(e), aad_));
  // The associated text is part of what the tag covers, so an envelope does not open under another
  // file's name.
  EXPECT_FALSE(decode_collection_file(json::to_text(env_), "varkona:other.json"));
}

TEST_F(Envelope, TagBytesMayStandAtTheEndOfData) {
  std::string data = *base64_decode(env_["data"].get_string());
  std::string tag = *base64_decode(env_["tag"].get_string());
  auto moved = decode_collection_file(envelope_text(env_["iv"].get_string(), "", base64_encode(data + tag)), aad_);
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(json::to_text(*moved), json::to_text(docs_));
}

TEST_F(Envelope, OnlyTheJoinedBytesMatter) {
  std::string data = *base64_decode(env_["data"].get_string());
  std::string tag = *base64_decode(env_["tag"].get_string());
  std::string joined = data + tag;
  std::string iv(env_["iv"].get_string());
  // Puts the first n joined bytes in data and the rest in tag. With n = 0 data is empty; with
  // data.size() + 3 the tag field holds only its last 13 bytes.
  auto split_at = [&](std::size_t n) {
    return decode_collection_file(envelope_text(iv, base64_encode(joined.substr(n)), base64_encode(joined.substr(0, n))),
                                  aad_);
  };
  for (std::size_t n : {std::size_t(0), data.size() - 4, data.size() + 3, joined.size()}) {
    auto r = split_at(n);
    ASSERT_TRUE(r) << n << ": " << r.error();
    EXPECT_EQ(json::to_text(*r), json::to_text(docs_));
  }
}

TEST_F(Envelope, EscapesAndLayoutOfTheEnvelopeText) {
  // The envelope in the store's own layout, with one character of iv written
  // as an escape; and the envelope with blanks and sorted keys.
  std::string iv(env_["iv"].get_string());
  std::string text = envelope_text(iv, env_["tag"].get_string(), env_["data"].get_string());
  EXPECT_EQ(json::to_text(*decode_collection_file(text, aad_)), json::to_text(docs_));
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(iv[0]));
  text.replace(text.find(iv), 1, escape);
  EXPECT_EQ(json::to_text(*decode_collection_file(text, aad_)), json::to_text(docs_)) << text;
  EXPECT_EQ(json::to_text(*decode_collection_file(json::to_pretty(env_), aad_)), json::to_text(docs_));
}

TEST_F(Envelope, TamperingFails) {
  const std::string failed = "decrypt failed (varkona:budgets.json): cipher operation failed";
  std::string data = *base64_decode(env_["data"].get_string());
  data[0] ^= 1;
  EXPECT_EQ(decode_with("data", base64_encode(data)).error(), failed);
  EXPECT_EQ(decode_with("iv", base64_encode(std::string(16, 'x'))).error(), failed);
  // With no tag field the last 16 bytes of data serve as the tag, here ciphertext, so
  // authentication fails with the same message as altered data.
  EXPECT_EQ(decode_with("tag", "").error(), failed);
  EXPECT_EQ(decode_with("tag", "AAAA").error(), failed);
  EXPECT_EQ(decode_with("iv", "AAA").error(), "Invalid padding");
  EXPECT_EQ(decode_with("tag", "A*AA").error(), "Invalid symbol 42, offset 1.");
  // The fields are decoded in the order iv, tag, data.
  json::object e = env_;
  // Both values are bad, and the message names 33, the "!", not 63, the "?", which shows that tag
  // is decoded first.
  e["tag"] = "!";
  e["data"] = "?";
  EXPECT_EQ(decode_collection_file(json::to_text(e), aad_).error(), "Invalid symbol 33, offset 0.");
}

TEST_F(Envelope, KeysChangingBetweenCallsOfOneThread) {
  // Seals and opens under two keys in turn: each text opens under its own
  // key only, whatever key the thread used last.
  const std::string other = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";
  std::string under_other;
  {
    ScopedEnv e("LOCAL_DB_ENCRYPTION_KEY", other);
    under_other = *encrypt_collection(docs_, aad_);
    EXPECT_FALSE(decode_collection_file(json::to_text(env_), aad_));
    EXPECT_EQ(json::to_text(*decode_collection_file(under_other, aad_)), json::to_text(docs_));
  }
  EXPECT_EQ(decode_collection_file(under_other, aad_).error(),
            "decrypt failed (varkona:budgets.json): cipher operation failed");
  EXPECT_EQ(json::to_text(*decode_collection_file(json::to_text(env_), aad_)), json::to_text(docs_));
  // Sealing again after a failed open shows that the failure leaves nothing behind that spoils
  // later calls on this thread.
  const std::string again = *encrypt_collection(docs_, aad_);
  EXPECT_EQ(json::to_text(*decode_collection_file(again, aad_)), json::to_text(docs_));
}

TEST_F(Envelope, ShapesThatAreNotEnvelopes) {
  const std::string unsupported = "unsupported local database format (varkona:budgets.json)";
  // Only the integer 1 is a version: 1.0 and 1e0 are equal in value but are still refused, as are
  // the string and the boolean.
  for (const char* v : {"2", "1.0", "1e0", "\"1\"", "true"}) {
    json::object e = env_;
    e["v"] = json::parse(v).value();
    EXPECT_FALSE(is_encrypted_envelope(e)) << v;
    EXPECT_EQ(decode_collection_file(json::to_text(e), aad_).error(), unsupported) << v;
  }
  json::object lower = env_;
  lower["algo"] = "aes-256-gcm";
  EXPECT_EQ(decode_collection_file(json::to_text(lower), aad_).error(), unsupported);
  json::object missing = env_;
  missing.erase("tag");
  EXPECT_FALSE(is_encrypted_envelope(missing));
  // This looks at the shape alone, so empty strings pass here even though such an envelope could
  // not be decrypted.
  EXPECT_TRUE(is_encrypted_envelope(json::parse(R"({"v":1,"algo":"AES-256-GCM","iv":"","tag":"","data":""})").value()));
  // Valid JSON that is neither an array nor an envelope is unsupported; text that does not parse,
  // through trailing characters or a byte order mark, is corrupt.
  EXPECT_EQ(decode_collection_file("42", aad_).error(), unsupported);
  EXPECT_EQ(decode_collection_file("[1] x", aad_).error(), "corrupt local database (varkona:budgets.json)");
  EXPECT_EQ(decode_collection_file("\xEF\xBB\xBF[]", aad_).error(), "corrupt local database (varkona:budgets.json)");
}

TEST_F(Envelope, BlankAndPlainTexts) {
  for (const char* blank : {"", "   ", "\n\n", " \t\r\n", "\u3000 \u00a0"})
    EXPECT_TRUE(decode_collection_file(blank, aad_)->empty()) << blank;
  EXPECT_TRUE(decode_collection_file("[]", aad_)->empty());
  // An unsealed array is read as it is, with Unicode blanks around it trimmed, and its object keys
  // come out sorted.
  EXPECT_EQ(json::to_text(*decode_collection_file("\u3000[1,\"a\",{\"z\":1,\"a\":2}]\u3000", aad_)),
            R"([1,"a",{"a":2,"z":1}])");
}

TEST_F(Envelope, LargeCollectionsWhateverRoomIsExpected) {
  // Text of many pieces, with a string longer than a piece, read back
  // exactly whether the room expected is none, too little or far too much.
  json::array docs;
  for (int i = 0; i < 3000; ++i) docs.push_back(json::object{{"n", i}, {"name", "document " + std::to_string(i)}});
  docs.push_back(json::object{{"long", std::string(200'000, 'x')}});
  const std::string whole = json::to_text(docs);
  // The hint may affect only how room is set aside, never the result.
  for (std::size_t hint : {std::size_t(0), std::size_t(100), whole.size() * 4}) {
    auto text = encrypt_collection(docs, aad_, hint);
    ASSERT_TRUE(text) << hint;
    auto back = decode_collection_file(*text, aad_);
    ASSERT_TRUE(back) << hint << ": " << back.error();
    EXPECT_EQ(json::to_text(*back), whole) << hint;
  }
}

TEST_F(Envelope, Plaintexts) {
  EXPECT_EQ(json::to_text(*decode_sealed("[1,2]")), "[1,2]");
  // Sealed JSON that is not an array reads as an empty collection, not as an error.
  EXPECT_TRUE(decode_sealed("{\"a\":1}")->empty());
  EXPECT_TRUE(decode_sealed("null")->empty());
  // The index counts plaintext bytes from 0: [ 1 , and the quote take 0 to 3, so the lone lead
  // byte is at 4. A character the text ends in the middle of is called incomplete instead.
  EXPECT_EQ(decode_sealed("[1,\"\xC3(\"]").error(), "invalid utf-8 sequence of 1 bytes from index 4");
  EXPECT_EQ(decode_sealed("[\"\xE2\x82").error(), "incomplete utf-8 byte sequence from index 2");
  auto bad = decode_sealed("[1,");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find(" at line 1 column "), std::string::npos) << bad.error();
}

}  // namespace
}  // namespace vk::store

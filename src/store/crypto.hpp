// Encryption at rest: the key from LOCAL_DB_ENCRYPTION_KEY and the
// EncryptedEnvelope file format (AES-256-GCM, additional data
// "{db}:{file name}").
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"

namespace vk::store {

using Key = std::array<unsigned char, 32>;

// Read afresh on every call: 64 hex digits are the raw key, other text a
// scrypt passphrase; unset or blank selects the installation's default.
Result<Key> derive_db_key();

// Compact envelope text of the documents; `size_hint` is what the text is
// expected to take (the file it replaces, say), so that it is not grown.
Result<std::string> encrypt_collection(const json::array& docs, std::string_view additional_data,
                                       std::size_t size_hint = 0);
// Blank text: empty; a plain array: its elements; an envelope: decrypted.
Result<json::array> decode_collection_file(std::string_view text, std::string_view additional_data);
// The same under the at-rest key the caller derived already.
Result<json::array> decode_collection_file(std::string_view text, std::string_view additional_data,
                                           const Result<Key>& key);
// The same, the documents in the form the store's cache keeps them
// (json::parse_collection_kept).
Result<json::array> decode_collection_file_kept(std::string_view text, std::string_view additional_data,
                                                const Result<Key>& key);
// The same, letting go of the text once an envelope's fields are decoded
// (it is then empty); other text is left as it is.
Result<json::array> decode_collection_file_kept(std::string&& text, std::string_view additional_data,
                                                const Result<Key>& key);
// The documents of an envelope file in that form, read from `fd` a piece at
// a time and decrypted and parsed as they come, so that neither the file's
// text nor the plaintext is ever held whole; `head` is the file's first
// bytes. None when the file is not an envelope exactly as this store writes
// it or anything in it does not read or open: reading it whole then gives
// the documents or the message.
std::optional<json::array> stream_collection_file(int fd, std::string_view head, std::string_view additional_data,
                                                  const Key& key);
// The plaintext of an envelope file (the documents' compact text) read
// from `fd` in the same way, `size` its size: none for any other file, or
// one that does not open (reading its documents then gives the message).
std::optional<std::string> stream_envelope_plaintext(int fd, std::string_view head, std::size_t size,
                                                     std::string_view additional_data, const Key& key);
bool is_encrypted_envelope(const json::value& v);

// RFC 4648 standard alphabet with padding.
std::string base64_encode(std::string_view bytes);
// Appends the Base64 of the bytes to `out`.
void base64_append(std::string& out, std::string_view bytes);
Result<std::string> base64_decode(std::string_view text);
// Whole groups of four symbols, none of them padding, as three bytes each
// at `out`; false at a byte outside the alphabet.
bool base64_decode_groups(std::string_view groups, char* out);
std::string hex_encode(std::string_view bytes);
// Fills the buffer from the operating system's random source; false when
// the source fails (then nothing that needs the bytes may go on).
bool random_bytes(void* out, std::size_t n);
inline constexpr const char* kRandomSourceFailed = "the operating system's random source failed";

}  // namespace vk::store

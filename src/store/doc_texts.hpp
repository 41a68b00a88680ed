// A collection held as its file's text instead of its parsed documents:
// the decrypted plaintext and where each document lies in it, for a read
// that looks at a few documents of a collection this process has not parsed
// (a till's last orders in a fresh process): it costs the file's reading
// and decryption and the documents it parses, not the whole collection's
// tree.
//
// The text is held while this process holds nothing parsed of the
// collection and no record of the log since the file names it: what the
// text says is then the collection. The first read of the documents
// themselves (a sale, a figure over every order) lets go of it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json/doc_spans.hpp"
#include "store/paths.hpp"

namespace vk::store {

struct DocTexts {
  std::string text;
  std::vector<json::Span> docs;
  std::string_view doc(std::size_t i) const { return std::string_view(text).substr(docs[i].at, docs[i].size); }
  std::size_t size() const { return docs.size(); }
};

// The collection as its file's text, as above; none when this process holds
// its documents parsed, when the log's records since the file name it, or
// when its file is not an envelope of this store's own form (or missing):
// the caller then reads the documents.
Result<std::shared_ptr<const DocTexts>> read_doc_texts(const AppState& app, std::string_view collection);

}  // namespace vk::store

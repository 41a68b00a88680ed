// The content type sent with an embedded file: first the file's signature
// (except for ".svg"), then the suffix of the request path. A path whose
// suffix is unknown, or that has none, is sent as "text/html".
#pragma once

#include <string>
#include <string_view>

namespace vk::shell {

// The type recognised from the leading bytes; empty when no signature
// matches (or when the signature says plain text).
std::string sniff_content_type(std::string_view bytes);

// The type of a suffix (the part after the path's last "."); letter case counts.
std::string content_type_of_suffix(std::string_view path);

// sniff_content_type unless the path ends in ".svg", else the suffix table.
std::string content_type_for(std::string_view bytes, std::string_view path);

}  // namespace vk::shell

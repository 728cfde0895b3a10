// The channel's protocol: a request's text in, its reply's text out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Carries out "WORD:arguments" through the library's exports. A failure of the request is a reply like any other.
std::string Answer(std::string_view Request);

std::string ErrorReply(int32_t Code);

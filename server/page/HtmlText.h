#pragma once
// Player names reach the page exactly as the games sent them, so everything taken from an entry
// passes through here before it becomes part of the page.
#include <string>
#include <string_view>

// UTF-8 text made safe as HTML character data and as a quoted attribute value: & < > " ' become
// references; control characters and bytes that are not UTF-8 become U+FFFD, so that a name
// can neither break the page's markup nor its encoding.
std::string HtmlText(std::string_view utf8);

// HTML's character entities: &amp;, &copy;, &#169; and &#xA9; name a
// character; any other & is text.
#pragma once

#include <string_view>

// The character the entity at s[i] names, and the entity's length; 0 where
// s[i] begins none.
size_t entity_at(std::string_view s, size_t i, char32_t& c);

// TOPICPOP's rule for the names it opens, as the tools word a refusal.
#pragma once

#include <string>

enum class name_refusal { none, too_long, not_8_3, device };

// None when TOPICPOP opens name as a menu names it; otherwise why not, for
// the wording only: the yes or no is TOPICPOP's own is_openable_name, and
// for the devices that drivers add, the PC model's DOS.
name_refusal refusal_of(const std::string& name);

// TOPICPOP's rule for the names it opens, as the tools word a refusal.
#include "tools/check/name_rule.h"

#include <cctype>

#include "helpfiles/help_path.h"
#include "helpfiles/line_reader.h"
#include "platform/model/host_pc.h"

name_refusal refusal_of(const std::string& name) {
    // TOPICPOP's strings end at a NUL: the rule would judge only what is before it.
    if (name.find('\0') != std::string::npos) return name_refusal::not_8_3;
    file_name kept;
    // A name the rule takes still opens a driver's device where DOS has the
    // driver, and TOPICPOP refuses what DOS opens as a device: the model's
    // DOS has HIMEM's and an EMS manager's.
    if (is_openable_name(store_file_name(kept, name.c_str())))
        return host_pc.driver_device_named(name) ? name_refusal::device : name_refusal::none;
    if (name.size() >= file_name_size) return name_refusal::too_long;
    // A device when the rule takes the name once no part can spell one (no
    // name of its list begins with an x), else its form.
    std::string no_device = name;
    for (size_t i = 0; i < no_device.size(); ++i)
        if ((i == 0 || no_device[i - 1] == '\\') && std::isalpha(static_cast<unsigned char>(no_device[i])))
            no_device[i] = 'x';
    return is_openable_name(no_device.c_str()) ? name_refusal::device : name_refusal::not_8_3;
}

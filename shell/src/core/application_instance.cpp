// The application's place as the one running copy on its data folder (see instance.hpp).
#include <unistd.h>

#include <cstdio>

#include "application.hpp"
#include "instance.hpp"

namespace shell::detail {

bool application::take_data_folder(bool taking_over) {
    // The copy that started this one may still be writing out its data.
    auto lock = lock_data_folder(m_handle.data_dir,
                                 taking_over ? std::chrono::seconds(30) : std::chrono::milliseconds(0));
    if (lock) {
        m_data_lock = std::move(*lock);
        return true;
    }
    if (!lock.error().held) {
        // A folder that cannot take a lock file cannot take the database either; that is said there.
        std::fprintf(stderr, "%s\n", lock.error().message.c_str());
        return true;
    }
    m_refusal = lock.error().message;
    return false;
}

std::vector<std::string> application::hand_over_instance() {
    // The successor must become the running copy at once, not hand its activation back to this one.
    m_desktop->instance().release_instance();
    return {std::string(k_take_over_variable) + "=" + std::to_string(::getpid())};
}

}  // namespace shell::detail

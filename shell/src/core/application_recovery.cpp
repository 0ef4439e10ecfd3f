// What the window shows once its page cannot be brought back by itself (see page_recovery.hpp).
#include <cstdio>

#include "application.hpp"

namespace shell::detail {

// A page that cannot be brought back must not leave its last frame on screen as if it still worked.
void application::show_recovery_notice() {
    m_main->show_notice(
        {m_context.config.id.product_name, m_recovery->last_reason(), m_recovery->recent_ends()},
        [this] { restart_page(); }, [this] { terminate(0); });
    std::fprintf(stderr, "the window shows that the interface has stopped\n");
}

void application::restart_page() {
    m_main->show_page();
    m_recovery->restart();
}

}  // namespace shell::detail

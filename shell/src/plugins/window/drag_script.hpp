#pragma once

namespace shell::plugins {

// Page script of the drag region: an element carrying data-shell-drag-region (any value but "false")
// moves the window when pressed with the main button and dragged a few pixels, and toggles maximise
// on a double-click. Only presses on the marked element itself count, never on its children, so
// buttons and inputs inside it keep working; clicks and double-clicks still reach the page.
extern const char* const k_drag_script;

}  // namespace shell::plugins

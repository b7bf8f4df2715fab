#include "frontend/ModalPanel.h"

#include "frontend/UI_Manager.h"

namespace frontend {

// The object's active flag has already changed when these run, so the manager sees the
// panel as it now is.
void ModalPanel::on_enable() {
    if (UI_Manager* ui = UI_Manager::instance.get()) ui->apply_layers();
}

void ModalPanel::on_disable() {
    if (UI_Manager* ui = UI_Manager::instance.get()) ui->apply_layers();
}

}  // namespace frontend

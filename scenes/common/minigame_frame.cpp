#include "scenes/common/minigame_frame.hpp"

void MiniGameFrame::onBtn(engine::Node* /*sender*/) {}

void MiniGameFrame::on_movie_end(engine::Node* /*sender*/) {}

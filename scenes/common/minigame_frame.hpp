#pragma once
// The frame shared by the five mini-games and the results screen: how they
// are created, what their entry sets up, what the back key does and what
// their exit cleans away. Each scene states only where it differs.

#include <memory>

#include "scenes/common/basic_layer.hpp"

class MiniGameFrame : public BasicLayer {
public:
  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;
};

// The dress-up shop: three train skins on a sliding list, bought with the
// money of the journeys and chosen for the train.

#include <algorithm>
#include <cstdint>

#include "engine/action.hpp"
#include "engine/director.hpp"
#include "scenes/common/drawn_text.hpp"
#include "scenes/hub/hub_common.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

using engine::Vec2;
using hub::kSceneCoords;

namespace {

constexpr int kShopZ = 610;
constexpr int kDressButtonTag = 5;
constexpr int kShopViewTag = 620;
constexpr int kPanelTag = 621;
constexpr int kCloseTag = 622;
constexpr int kCardBackgroundTag = 622; // in the list, not on the hub
// The list's tags step by three, so that adding a skin's index of 0 to 2 stays clear of the next
// group: the backgrounds take 622 to 624, the cards 625 to 627, the frames 628 to 630.
constexpr int kCardTag = 625;
constexpr int kCardFrameTag = 628;
constexpr int kCardTrainTag = 631;
constexpr int kInUseTag = 634;
constexpr int kOwnedTag = 637;
constexpr int kBuyTag = 650;
// closeDressLayer clears the notice by the range from 660 to 669, so anything added to the notice
// needs a tag within it.
constexpr int kFirstNoticeTag = 660;
constexpr int kNoticeBackgroundTag = 661;
constexpr int kNoticePictureTag = 662;
constexpr int kNoticeCloseTag = 663;
constexpr int kNoticeOwnCoinsTag = 664;
constexpr int kNoticePriceCoinsTag = 665;
constexpr int kNoticeGoalTag = 666;
constexpr int kLastNoticeTag = 669;

struct Skin {
  const char* name;
  int price;
  const char* pricePicture;
  int trainPicture;
  Vec2 trainTopLeft;
  Vec2 framePoint;
};
// The index is the skin's number in ownedFlags, shopCards and the mark lists, and also the value
// passed on as the train in use. The train pictures count from 1 instead, so skin 1 shows
// du_car2_buyed.png.
const Skin kSkins[3] = {
    {"du_basic", 0, "du_free", 1, {155, 345}, {237, 265}},
    {"du_xingkong", 2000, "du_money", 2, {555, 345}, {686, 265}},
    {"du_senlin", 5000, "du_money1", 3, {995, 345}, {1135, 265}},
};

std::string shopPicture(const std::string& name) {
  return hub::format("trainGame/dress_up_trains/%s", name.c_str());
}

// Skin 1 gives du_xingkong.png while it is for sale and du_xingkong_buyed.png once owned. The
// index is not checked here, so it must be 0 to 2.
std::string cardPicture(int skin, bool owned) {
  return shopPicture(hub::format(owned ? "%s_buyed.png" : "%s.png", kSkins[skin].name));
}

// Cards stand 450 apart, so one offset means the same spot on each of them: cardX(2, 224) is 900 +
// 224 = 1124.
float cardX(int skin, float offset) { return 450.0f * static_cast<float>(skin) + offset; }

// A picture placed by its top-left corner.
engine::SpritePtr addPicByTopLeft(Vec2 topLeft, int z, int tag, const std::string& file,
                                  engine::Node* parent) {
  // Made without a parent first, because the size is needed to place it. The second position moves
  // the centre half a width to the right and half a height down, with y growing upwards.
  auto sprite =
      BasicLayer::addPicAtCenter(topLeft.x, topLeft.y, z, tag, file, nullptr, kSceneCoords);
  if (!sprite) return nullptr;
  const engine::Size size = sprite->contentSize();
  sprite->setPosition(topLeft.x + size.width / 2, topLeft.y - size.height / 2);
  parent->addChild(sprite, z, tag);
  return sprite;
}

// The notice's two stacks: the price is always the full stack, the child's coins a stack
// scaled to it, so a child sees how far 275 is from 2000 without reading either number.
constexpr int kFullStack = 8;
constexpr float kCoinStep = 14;
constexpr float kCoinScale = 0.85f;
constexpr float kStackFloor = 300;
constexpr float kOwnStackX = 418, kPriceStackX = 574;
// The child's coins drop onto their stack one after another, so the eye follows them up
// towards the line of the price; the first lands once the notice is in view.
constexpr float kFirstDropSeconds = 0.3f, kDropStepSeconds = 0.15f, kHopSeconds = 0.09f;
constexpr float kHop = 10;
// Coins still missing stand faint above the child's, up to the line.
constexpr uint8_t kMissingCoinOpacity = 70;
constexpr engine::Color3B kGoalLine{229, 57, 53};

// Any coins at all show at least one; never the whole stack, since it is not enough.
int ownStackHeight(int money, int price) {
  // Also keeps a price of 0 away from the division below.
  if (money <= 0 || price <= 0) return 0;
  // Worked out in 64 bits, since eight times the money could overflow an int, and rounded by
  // adding half the price. 275 of 2000 gives (2200 + 1000) / 2000 = 1; 1999 of 2000 gives 8, which
  // the clamp lowers to 7.
  const int64_t scaled = (int64_t{money} * kFullStack + price / 2) / price;
  return static_cast<int>(std::clamp<int64_t>(scaled, 1, kFullStack - 1));
}

// Coin 0 stands at 300 and coin 7, the top of a full stack, at 300 + 7 * 14 = 398.
float coinY(int index) { return kStackFloor + kCoinStep * static_cast<float>(index); }

// The index sets the height and serves as both z-order and tag, so each coin overlaps the one
// beneath it.
engine::SpritePtr addCoin(float x, int index, engine::Node& stack) {
  auto coin = BasicLayer::addPicAtCenter(x, coinY(index), 0, index,
                                         "trainGame/game_choose/map_ui/map_money.png", nullptr,
                                         kSceneCoords);
  if (!coin) return nullptr;
  coin->setScale(kCoinScale);
  stack.addChild(coin, index, index);
  return coin;
}

// With `dropIn` the coins come one by one, each with a little hop where it lands.
void addCoinStack(float x, int coins, int tag, engine::Node* scene, bool dropIn) {
  // The coins hang on a node of their own, so removing that one tag takes the whole stack. With no
  // coins, an empty node is still added.
  auto stack = engine::Node::create();
  for (int i = 0; i < coins; ++i) {
    auto coin = addCoin(x, i, *stack);
    if (!coin || !dropIn) continue;
    // Coin i stays hidden for 0.3 + 0.15 * i seconds, so coin 2 appears after 0.6 s. The two moves
    // cancel each other and leave the coin at its proper height.
    coin->setVisible(false);
    coin->runAction(engine::sequence(
        {engine::delayTime(kFirstDropSeconds + kDropStepSeconds * static_cast<float>(i)),
         engine::callFunc([](engine::Node* landed) { landed->setVisible(true); }),
         engine::moveBy(kHopSeconds, {0, kHop}), engine::moveBy(kHopSeconds, {0, -kHop})}));
  }
  scene->addChild(stack, kShopZ, tag);
}

// The line of the price across both stacks, and the child's missing coins faint beneath it;
// the next one to come bobs gently once the child's coins are in.
void addGoal(int ownCoins, engine::Node* scene) {
  auto goal = engine::Node::create();
  // 20 above the middle of the top coin, so at 398 + 20 = 418. The line's z of 8 puts it over
  // coins 0 to 7.
  const float top = coinY(kFullStack - 1) + 20;
  goal->addChild(
      drawn::makeBox({kOwnStackX - 40, top, kPriceStackX - kOwnStackX + 80, 6}, kGoalLine),
      kFullStack);
  for (int i = ownCoins; i < kFullStack; ++i) {
    auto coin = addCoin(kOwnStackX, i, *goal);
    if (!coin) continue;
    coin->setOpacity(kMissingCoinOpacity);
    if (i != ownCoins) continue;
    // The moment at which one more coin would have dropped: with three coins of the child's own,
    // 0.3 + 0.45 = 0.75 s. The bobbing has no end, so the callback starts it as an action of its
    // own.
    const float landed = kFirstDropSeconds + kDropStepSeconds * static_cast<float>(ownCoins);
    coin->runAction(engine::sequence(
        {engine::delayTime(landed), engine::callFunc([](engine::Node* next) {
           next->runAction(engine::repeatForever(engine::sequence(
               {engine::moveBy(0.4f, {0, kHop * 0.6f}), engine::moveBy(0.4f, {0, -kHop * 0.6f})})));
         })}));
  }
  scene->addChild(goal, kShopZ, kNoticeGoalTag);
}

// Gives null for an index outside the list. The slot it points to can itself hold no sprite, since
// the lists also store pictures that failed to load, so callers test both.
template <class T> T* at(std::vector<T>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}

} // namespace

void KemoChooseScene::addDressLayer() {
  engine::Director::instance().crossFade(); // the map fades into the shop
  dressOpen = true;
  shopListActive = true;
  addPicAtCenter(512, 384, kShopZ, kPanelTag, shopPicture("du_bg3.png"), this, kSceneCoords);
  addBtnAtCenterByTag(969, 710, kShopZ, kCloseTag, shopPicture("du_close.png"),
                      shopPicture("du_close_select.png"), this, kSceneCoords);
  // Must be read before the list is built: createScrollView chooses each card's picture, and
  // whether it gets a buy button, by these flags.
  ownedFlags = BasicLayer::trainBuyNumVec();
  createScrollView();
}

// Three cards of 450 make a list 1350 wide behind a window of 1024, which leaves 326 to slide. The
// cards are children of the list, not of the hub, so their tags are looked up there.
void KemoChooseScene::createScrollView() {
  auto content = engine::Node::create();
  content->setContentSize({1350, 768});
  content->setAnchorPoint({0.5f, 0.5f});
  content->setPosition(0, 0);
  shopView = engine::ScrollView::create({1024, 768}, content);
  shopView->setDirection(engine::ScrollView::Direction::Horizontal);
  shopView->setTouchEnabled(true);
  // The scene holds the view, so the view gets only a weak pointer back; a strong one would keep
  // both alive for good.
  shopView->setDelegate(std::weak_ptr<engine::ScrollViewDelegate>(
      std::static_pointer_cast<KemoChooseScene>(shared_from_this())));
  shopView->setContainer(content);
  shopView->setContentSize({1350, 768});
  addChild(shopView, kShopZ, kShopViewTag);

  shopCards.clear();
  inUseMarks.clear();
  ownedMarks.clear();
  auto* list = content.get();
  for (int k = 0; k < 3; ++k) {
    const bool owned = k < static_cast<int>(ownedFlags.size()) && ownedFlags[k] != 0;
    const Skin& skin = kSkins[k];
    addPicAtCenter(cardX(k, 224), 376, kShopZ, kCardBackgroundTag + k, shopPicture("du_bg2.png"),
                   list, kSceneCoords);
    // Stored even if the picture is missing, as are the marks further down. Position k has to stay
    // skin k, or payMoney and dressBuyOrUser would change the wrong card.
    shopCards.push_back(addPicAtCenter(cardX(k, 230), 449, kShopZ, kCardTag + k,
                                       cardPicture(k, owned), list, kSceneCoords));
    addPicAtCenter(skin.framePoint.x, skin.framePoint.y, kShopZ, kCardFrameTag + k,
                   shopPicture("du_bg1.png"), list, kSceneCoords);
    addPicByTopLeft(skin.trainTopLeft, kShopZ, kCardTrainTag + k,
                    shopPicture(hub::format("du_car%d_buyed.png", skin.trainPicture)), list);
    auto inUse = addPicAtCenter(cardX(k, 226), 186, kShopZ, kInUseTag + k,
                                shopPicture("du_buyed.png"), list, kSceneCoords);
    if (inUse) inUse->setVisible(false);
    inUseMarks.push_back(inUse);
    // An owned card gets no button. The tag 650 + k lets payMoney remove exactly this one after
    // the sale.
    if (!owned) {
      addBtnAtSpriteByTag(cardX(k, 233), 177, kShopZ, kBuyTag + k,
                          shopPicture(hub::format("%s.png", skin.pricePicture)),
                          shopPicture(hub::format("%s_sel.png", skin.pricePicture)), list, this,
                          kSceneCoords);
    }
    auto ownedMark =
        addPicByTopLeft({cardX(k, 107), 224}, kShopZ, kOwnedTag, shopPicture("du_free.png"), list);
    if (ownedMark) ownedMark->setVisible(false);
    ownedMarks.push_back(ownedMark);
  }
  // Comes last, because it switches marks that have to be in the lists already.
  dressBuyOrUser(BasicLayer::getTrainKind());
}

// Only shows the state and stores nothing. Every mark is first set by ownership alone, then the
// chosen skin swaps its owned mark for the one in use: with skins 0 and 1 owned and 1 chosen, card
// 0 reads owned, card 1 in use, and card 2 carries neither.
void KemoChooseScene::dressBuyOrUser(int skin) {
  for (int k = 0; k < 3; ++k) {
    if (auto* mark = at(inUseMarks, k); mark && *mark) (*mark)->setVisible(false);
    auto* owned = at(ownedMarks, k);
    if (owned && *owned) {
      (*owned)->setVisible(false);
      if (k < static_cast<int>(ownedFlags.size()) && ownedFlags[k] != 0) (*owned)->setVisible(true);
    }
  }
  if (auto* owned = at(ownedMarks, skin); owned && *owned) (*owned)->setVisible(false);
  if (auto* inUse = at(inUseMarks, skin); inUse && *inUse) (*inUse)->setVisible(true);
}

void KemoChooseScene::tapShopCard(int skin) {
  if (skin < 0 || skin >= static_cast<int>(ownedFlags.size())) return;
  // Owned reads as on the card itself: any mark at all, so a card drawn as
  // owned never takes the child's money.
  if (ownedFlags[skin] != 0) {
    if (BasicLayer::getTrainKind() != skin) {
      dressBuyOrUser(skin);
      // Stored before the carriage is redrawn, because changeTrainKind picks its pictures by the
      // stored skin.
      BasicLayer::setTrainUseKind(skin);
      changeTrainKind();
    }
    return;
  }
  payMoney(skin);
}

void KemoChooseScene::payMoney(int skin) {
  // Skin 0 costs nothing and is not sold, so a tap on it ends here if it is not marked as owned.
  if (skin != 1 && skin != 2) return;
  // The stored money decides, not what the display shows.
  const int money = progress::money();
  const int price = kSkins[skin].price;
  // Exactly the price is enough: 2000 buys the skin at 2000.
  if (money < price) {
    addNotEnoughView(money, price);
    return;
  }
  auto* list = shopView ? shopView->container().get() : nullptr;
  if (list) {
    if (list->getChildByTag(kBuyTag + skin)) list->removeChildByTag(kBuyTag + skin);
    if (auto* old = at(shopCards, skin); old && *old) {
      // The new card copies place, z and tag from the old one, so it is made while the old one
      // still exists. The pointer leads into shopCards and must not be used after the erase below.
      auto card = addPicAtCenter((*old)->position().x, (*old)->position().y, (*old)->localZOrder(),
                                 (*old)->tag(), cardPicture(skin, true), list, kSceneCoords);
      (*old)->removeFromParent(true);
      shopCards.erase(shopCards.begin() + skin);
      shopCards.insert(shopCards.begin() + skin, card);
    }
  }
  // Takes the change, not the new balance. The next two calls count differently: for skin 1,
  // setTrainKind gets 2 and setTrainUseKind gets 1.
  BasicLayer::setMoney(-price);
  BasicLayer::setTrainKind(skin + 1);
  BasicLayer::setTrainUseKind(skin);
  // Read again after the purchase is stored, so that the marks and the next tap see the skin as
  // owned.
  ownedFlags = BasicLayer::trainBuyNumVec();
  dressBuyOrUser(skin);
  changeTrainKind();
  changeMoney();
}

void KemoChooseScene::changeMoney() {
  // The digits carry tags from 500 upwards, and their number comes from the amount on display, not
  // from the store, which has already changed. After 2275 falls to 275, four digits must go, not
  // three.
  const int n = static_cast<int>(hub::format("%d", shownMoney).size());
  for (int i = n - 1; i >= 0; --i) {
    if (getChildByTag(500 + i)) removeChildByTag(500 + i);
  }
  removeAndForget(moneyIcon);
  removeAndForget(moneyTimes);
  addMoney();
}

void KemoChooseScene::addNotEnoughView(int money, int price) {
  notEnoughShown = true;
  // The buttons behind the notice are switched off first, before its own close button is added.
  enableShopButtons(false);
  hub::playEffect("trainGame/music/noMoney.mp3");
  addPicAtCenter(512, 384, kShopZ, kNoticeBackgroundTag, shopPicture("not_en_bg.png"), this,
                 kSceneCoords);
  addPicAtCenter(508, 382, kShopZ, kNoticePictureTag, shopPicture("not_en_pic1.png"), this,
                 kSceneCoords);
  const int ownCoins = ownStackHeight(money, price);
  addGoal(ownCoins, this);
  addCoinStack(kOwnStackX, ownCoins, kNoticeOwnCoinsTag, this, true);
  addCoinStack(kPriceStackX, kFullStack, kNoticePriceCoinsTag, this, false);
  addBtnAtCenterByTag(694, 477, kShopZ, kNoticeCloseTag, shopPicture("not_en_close.png"),
                      shopPicture("not_en_close_sel.png"), this, kSceneCoords);
}

void KemoChooseScene::enableShopButtons(bool enabled) {
  isEnableBtn(kCloseTag, enabled, this);
  if (!shopView) return;
  auto* list = shopView->container().get();
  isEnableBtn(kBuyTag + 1, enabled, list);
  isEnableBtn(kBuyTag + 2, enabled, list);
}

// Both ends are included. The inner loop repeats because several children can share one tag, and a
// single removal would leave the rest.
void KemoChooseScene::removeHubChildren(int firstTag, int lastTag) {
  for (int tag = firstTag; tag <= lastTag; ++tag) {
    while (getChildByTag(tag)) removeChildByTag(tag);
  }
}

void KemoChooseScene::closeDressLayer() {
  if (dressOpen) {
    engine::Director::instance().crossFade();
    hub::unloadEffect("trainGame/music/noMoney.mp3");
    removeHubChildren(kFirstNoticeTag, kLastNoticeTag);
    if (shopView) {
      if (shopView->container()) shopView->container()->removeAllChildren(true);
      removeHubChildren(kPanelTag, kCloseTag);
      shopView->removeFromParent(true);
      shopView.reset();
    }
    // These lists hold on to their sprites, so they are emptied before the unused textures are
    // dropped at the end.
    ownedFlags.clear();
    shopCards.clear();
    inUseMarks.clear();
    ownedMarks.clear();
    shopListActive = false;
    notEnoughShown = false;
    dressOpen = false;
  }
  engine::Director::instance().textureCache().removeUnusedTextures();
}

// Puts the hub's state back after the shop but removes no pictures; that is closeDressLayer's
// part. Unless the journey is new, the map is set to close by itself ten seconds later.
void KemoChooseScene::closeBuyView() {
  setTouch(0);
  dressOpen = false;
  narrationDone = true;
  shopListActive = false;
  notEnoughShown = false;
  isEnableBtn(kDressButtonTag, true, this);
  if (!newPersent1) scheduleOnce("closeMap", 10.0f, [this](float dt) { closeMap(dt); });
}

// The new chairs are added after the passengers already seated. At the usual base of 1 they would
// share the z of the passenger on the same seat and be drawn over him; a base of 0 puts each chair
// one step beneath.
void KemoChooseScene::changeTrainKind() {
  addBgSp();
  chairZBase = 0;
  addChair(0);
}

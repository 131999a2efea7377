// Handles to objects and components: empty once their target is gone, whatever takes its place
// and even once the world that made them is gone.
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

TEST(Handles, NeverAnswerToWhatTakesTheSlotOfTheirTarget) {
    headless::Platform platform;
    World world(platform);
    Object& o = world.create("o");
    const Ref object = o.ref();
    const Handle<Sprite> sprite(&o.add<Sprite>());
    Object& keeper = world.create("keeper");
    const Handle<Sprite> removed(&keeper.add<Sprite>());
    EXPECT_EQ(object.get(), &o);
    EXPECT_EQ(sprite.get(), o.get<Sprite>());

    world.destroy(o);
    world.remove(*keeper.get<Sprite>());
    world.step(1.f / 60);
    EXPECT_FALSE(object);
    EXPECT_FALSE(sprite);
    EXPECT_FALSE(removed);
    EXPECT_THROW(*object, Missing) << "dereferencing an empty handle stops the step";

    // New objects and components reuse the freed slots; the old handles stay empty.
    for (int i = 0; i < 100; ++i) world.create("new").add<Sprite>();
    EXPECT_FALSE(object);
    EXPECT_FALSE(sprite);
    EXPECT_TRUE(keeper.ref());
}

TEST(Handles, ReadEmptyOnceTheirWorldIsGone) {
    headless::Platform platform;
    std::optional<World> world;
    world.emplace(platform);
    Object& parent = world->create("parent");
    const Ref child = world->create("child", &parent.transform()).ref();
    const Handle<Sprite> sprite(&parent.add<Sprite>());
    const std::size_t before = HandleTable::in_use();
    world.reset();
    EXPECT_FALSE(child);
    EXPECT_FALSE(sprite);
    EXPECT_EQ(HandleTable::in_use(), before - 3) << "every slot of the world is given back";
}

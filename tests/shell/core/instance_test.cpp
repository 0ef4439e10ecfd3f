// One running copy per data folder: its bus name, and the lock that keeps copies apart without a bus.
#include "core/instance.hpp"

#include <gtest/gtest.h>

#include <future>
#include <regex>

#include "temp_folder.hpp"

namespace {

using namespace std::chrono_literals;
using shell::detail::instance_id;
using shell::detail::lock_data_folder;

TEST(instance_id, one_name_per_data_folder_and_a_valid_bus_name) {
    test_support::temp_folder dir("instance-test");
    const auto a = instance_id("com.corvane.halvix", dir / "a");
    EXPECT_EQ(a, instance_id("com.corvane.halvix", dir / "a"));
    EXPECT_EQ(a, instance_id("com.corvane.halvix", dir / "b/../a"));  // the same folder, spelt otherwise
    EXPECT_NE(a, instance_id("com.corvane.halvix", dir / "b"));
    EXPECT_TRUE(std::regex_match(a, std::regex(R"(com\.corvane\.halvix\.d[0-9a-f]{16})"))) << a;
}

TEST(lock_data_folder, a_second_lock_waits_for_the_first_and_is_refused_while_it_is_held) {
    test_support::temp_folder dir("instance-test");
    const auto data = dir / "data";  // made on the way
    auto first = lock_data_folder(data, 0ms);
    ASSERT_TRUE(first) << first.error().message;
    auto refused = lock_data_folder(data, 100ms);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().held);
    EXPECT_NE(refused.error().message.find(data.string()), std::string::npos) << refused.error().message;
    // A successor waits while the ending copy still holds the folder, then has it.
    auto waiting = std::async(std::launch::async, [&] { return lock_data_folder(data, 10s); });
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
    first->reset();
    auto taken = waiting.get();
    EXPECT_TRUE(taken);
}

}  // namespace

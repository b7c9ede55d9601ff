#pragma once
// What a window holds of the record it shows beside its boxes: the record
// objects (each keeps the copy it loaded or saved), the copies a save is
// written against, a satellite's row as loaded and whether there was one,
// the number it was loaded under. The window names each once, where it
// declares them; startNew() gives every one the value of a new object of its
// type, so that the save after 新增 (增加, 复制, another record started in
// the window) stores the new record whole, with its own satellites, and
// writes nothing against the record before.
#include <functional>
#include <utility>
#include <vector>

namespace vt::core {

class RecordState {
public:
    template <class... T>
    void hold(T &...members)
    {
        (m_resets.emplace_back([&members] { members = T(); }), ...);
    }
    // A member whose new value is not its type's default.
    void holdWith(std::function<void()> reset) { m_resets.push_back(std::move(reset)); }

    void startNew() const
    {
        for (const auto &reset : m_resets)
            reset();
    }
    int count() const { return int(m_resets.size()); }

private:
    std::vector<std::function<void()>> m_resets;
};

} // namespace vt::core

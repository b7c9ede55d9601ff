#pragma once
// A window of another area that a window opens through a hook the main
// window fills (the libraries must not depend on each other). Calling an
// opener nothing filled gives the one answer for what this version does not
// have, "该功能尚未在本版本中提供。", and a default result.
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

namespace vt::core {

inline const QString kNotInThisVersionText = QStringLiteral("该功能尚未在本版本中提供。");
// Shows kNotInThisVersionText.
void ShowNotInThisVersion();

template <class Sig>
class Opener;

template <class R, class... A>
class Opener<R(A...)> {
public:
    Opener() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Opener>>>
    Opener(F &&f) : m_f(std::forward<F>(f)) // NOLINT: filled like the std::function it replaces
    {
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Opener>>>
    Opener &operator=(F &&f)
    {
        m_f = std::forward<F>(f);
        return *this;
    }
    // Whether the window is built in this version.
    explicit operator bool() const { return bool(m_f); }
    R operator()(A... args) const
    {
        if (!m_f) {
            ShowNotInThisVersion();
            if constexpr (!std::is_void_v<R>)
                return R{};
            else
                return;
        }
        return m_f(std::forward<A>(args)...);
    }

private:
    std::function<R(A...)> m_f;
};

} // namespace vt::core

#pragma once

#include <QLibrary>

#include <type_traits>

// The calls of a C library looked up at run time instead of linked, for libraries that only
// some uses of the program need: linked, they (and what they link) would be loaded and set up
// at every start.
class LibraryCalls {
public:
    LibraryCalls(const QString& name, int version) : m_library(name, version) {}

    // Looks `symbol` up into `call`; a missing one leaves it null and the calls incomplete.
    template <typename Call>
    void take(Call& call, const char* symbol)
    {
        static_assert(std::is_pointer_v<Call>, "a function pointer");
        call = reinterpret_cast<Call>(m_library.resolve(symbol));
        m_complete = m_complete && call;
    }
    bool complete() const { return m_complete; }

private:
    QLibrary m_library;
    bool m_complete = true;
};

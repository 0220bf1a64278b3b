/*
 * Holds dialog and menu templates in one process-wide list per template type and finds them by
 * ResourceId. The public functions are thin wrappers that pick the type for the private templates
 * Register, FindIn and Unregister, which all work on the list from Registry. Lookup is a linear
 * search that rests on ResourceId::operator==.
 */
#include "ui/templates.h"

#include <algorithm>
#include <cctype>
#include <list>

namespace ui {

namespace {

bool SameNameNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many bytes from b as a has. Taking
    // unsigned char keeps bytes above 127 from reaching toupper as negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

// std::list keeps the addresses that Find... hands out stable.
template <class T>
std::list<T>& Registry()
{
    // Built on first use, so a static initializer in another source file can register a template
    // whatever the initialization order.
    static std::list<T> registry;
    return registry;
}

template <class T>
T* FindIn(const ResourceId& name)
{
    if (name.IsEmpty())
        return nullptr;
    for (T& entry : Registry<T>())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

template <class T>
bool Register(const T& entry)
{
    if (entry.name.IsEmpty() || FindIn<T>(entry.name))
        return false;
    Registry<T>().push_back(entry);
    return true;
}

template <class T>
void Unregister(const ResourceId& name)
{
    // Pointers that FindIn gave out for a removed entry dangle afterwards; those to other entries
    // stay valid.
    Registry<T>().remove_if([&](const T& entry) { return entry.name == name; });
}

} // namespace

bool ResourceId::IsEmpty() const
{
    return std::holds_alternative<std::monostate>(value_);
}

int ResourceId::Number() const
{
    return IsNumber() ? std::get<int>(value_) : 0;
}

const std::string& ResourceId::Name() const
{
    static const std::string none;
    return std::holds_alternative<std::string>(value_) ? std::get<std::string>(value_) : none;
}

std::string ResourceId::ToString() const
{
    return IsNumber() ? std::to_string(Number()) : Name();
}

bool ResourceId::operator==(const ResourceId& other) const
{
    // A number never equals a name, so 100 and "100" differ. Past the next test both sides hold
    // names.
    if (IsNumber() || other.IsNumber())
        return IsNumber() && other.IsNumber() && Number() == other.Number();
    if (IsEmpty() || other.IsEmpty())
        return IsEmpty() && other.IsEmpty();
    return SameNameNoCase(Name(), other.Name());
}

MenuItemTemplate MenuItem(std::string text, int id, unsigned flags)
{
    return MenuItemTemplate{std::move(text), id, flags, {}};
}

MenuItemTemplate MenuSeparator()
{
    return MenuItemTemplate{"", 0, MF_SEPARATOR, {}};
}

MenuItemTemplate Popup(std::string text, std::vector<MenuItemTemplate> items)
{
    return MenuItemTemplate{std::move(text), -1, MF_POPUP, std::move(items)};
}

bool RegisterDialogTemplate(const DialogTemplate& dialog)
{
    return Register(dialog);
}
bool RegisterMenuTemplate(const MenuTemplate& menu)
{
    return Register(menu);
}
const DialogTemplate* FindDialogTemplate(const ResourceId& name)
{
    return FindIn<DialogTemplate>(name);
}
const MenuTemplate* FindMenuTemplate(const ResourceId& name)
{
    return FindIn<MenuTemplate>(name);
}
void UnregisterDialogTemplate(const ResourceId& name)
{
    Unregister<DialogTemplate>(name);
}
void UnregisterMenuTemplate(const ResourceId& name)
{
    Unregister<MenuTemplate>(name);
}

} // namespace ui

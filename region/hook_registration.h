#pragma once

// How a region plug-in hands a sub-plug-in (hook) to one of the host's hook lists and takes it
// back. The hook belongs to the region plug-in from registration to removal.

#include <QList>

// Appends the hook at the end of the host's list unless the list already holds it.
template <class Interface, class Hook> void registerHook(QList<Interface *> &list, Hook *hook)
{
    Interface *const entry = hook;
    if (entry && !list.contains(entry))
        list.append(entry);
}

// Removes the first occurrence of the hook from the list (the other entries keep their order),
// deletes the hook and clears the field. Without a list the hook is still deleted.
template <class Interface, class Hook> void unregisterHook(QList<Interface *> *list, Hook *&hook)
{
    if (!hook)
        return;
    if (list)
        list->removeOne(static_cast<Interface *>(hook));
    delete hook;
    hook = nullptr;
}

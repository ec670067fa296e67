// Children of a window looked up by object name, each searched for once. A page or window asks for
// the same few hundred names again and again, and each search walks all its children.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace sv {

template <class T> class NamedChildren {
public:
    explicit NamedChildren(const QObject *root) : m_root(root) {}

    // The child of that name as findChild finds it. One found before is taken while it lives, keeps
    // its name and is still under the root.
    T *find(const QString &name) const
    {
        const QPointer<T> known = m_found.value(name);
        if (known && known->objectName() == name && isUnderRoot(known))
            return known;
        T *found = m_root->findChild<T *>(name);
        if (found)
            m_found.insert(name, found);
        return found;
    }

private:
    bool isUnderRoot(const QObject *object) const
    {
        for (const QObject *o = object->parent(); o; o = o->parent())
            if (o == m_root)
                return true;
        return false;
    }

    const QObject *m_root;
    mutable QHash<QString, QPointer<T>> m_found;
};

} // namespace sv

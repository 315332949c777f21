// What the headless accessibility tests share.
#pragma once

#include <QAccessible>
#include <QObject>

// An object's accessible interface; a test cannot go on without it.
inline QAccessibleInterface *Accessible(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    if (!accessible)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return accessible;
}

#pragma once

#include "base/refcounted.h"

#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace Nuvra {

// Settings store as seen by code that saves and restores its state, so that the same code
// can write to the platform store or to another backend. Group and array navigation and
// reading are const: a loader that only reads may hold a const reference.
class ISettings : public NotCopyable
{
public:
    virtual ~ISettings();

    virtual void clear() = 0;
    virtual void sync() = 0;
    virtual QSettings::Status status() const = 0;
    virtual void beginGroup(const QString& prefix) const = 0;
    virtual void endGroup() const = 0;
    virtual QString group() const = 0;
    virtual int beginReadArray(const QString& prefix) const = 0;
    virtual void beginWriteArray(const QString& prefix, int size = -1) = 0;
    virtual void endArray() const = 0;
    virtual void setArrayIndex(int index) const = 0;
    virtual QStringList allKeys() const = 0;
    virtual QStringList childKeys() const = 0;
    virtual QStringList childGroups() const = 0;
    virtual bool isWritable() const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    // An empty key removes every key of the current group.
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;

protected:
    ISettings() = default;
};

// Forwards every call to a settings object of the QSettings kind that it does not own.
template <class S> class TSettings : public ISettings
{
public:
    explicit TSettings(S* settings) noexcept
        : m_settings(settings)
    {
    }

    S* settings() const noexcept { return m_settings; }

    void clear() override { m_settings->clear(); }
    void sync() override { m_settings->sync(); }
    QSettings::Status status() const override { return m_settings->status(); }
    void beginGroup(const QString& prefix) const override { m_settings->beginGroup(prefix); }
    void endGroup() const override { m_settings->endGroup(); }
    QString group() const override { return m_settings->group(); }
    int beginReadArray(const QString& prefix) const override { return m_settings->beginReadArray(prefix); }
    void beginWriteArray(const QString& prefix, int size = -1) override { m_settings->beginWriteArray(prefix, size); }
    void endArray() const override { m_settings->endArray(); }
    void setArrayIndex(int index) const override { m_settings->setArrayIndex(index); }
    QStringList allKeys() const override { return m_settings->allKeys(); }
    QStringList childKeys() const override { return m_settings->childKeys(); }
    QStringList childGroups() const override { return m_settings->childGroups(); }
    bool isWritable() const override { return m_settings->isWritable(); }
    void setValue(const QString& key, const QVariant& value) override { m_settings->setValue(key, value); }
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override
    {
        return m_settings->value(key, defaultValue);
    }
    void remove(const QString& key) override { m_settings->remove(key); }
    bool contains(const QString& key) const override { return m_settings->contains(key); }

protected:
    // The navigation state lives in the settings object, so const calls still move it.
    S* m_settings;
};

extern template class TSettings<QSettings>;

} // namespace Nuvra

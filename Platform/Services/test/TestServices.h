#ifndef TestServices_h
#define TestServices_h

#include "nubServiceInterface.h"

#include <QObject>

// A Qt interface, implemented by a QObject service.
class IGreeter
{
public:
  virtual ~IGreeter() = default;
  virtual QString Greet() const = 0;
};
Q_DECLARE_INTERFACE(IGreeter, "org.tarvic.test.IGreeter")

class Greeter : public QObject, public IGreeter
{
  Q_OBJECT
  Q_INTERFACES(IGreeter)
public:
  explicit Greeter(const QString & text)
    : m_Text(text)
  {
  }
  QString Greet() const override { return m_Text; }

private:
  QString m_Text;
};

// A QObject class used as a service by itself, as sessions are.
class Session : public QObject
{
  Q_OBJECT
public:
  bool open = false;
};
NUB_DECLARE_SERVICE_INTERFACE(Session, "org.tarvic.test.Session")

// A plain interface without Qt, registered through a module context only.
class ICounter
{
public:
  virtual ~ICounter() = default;
  virtual int Next() = 0;
};
NUB_DECLARE_SERVICE_INTERFACE(ICounter, "org.tarvic.test.ICounter")

class Counter : public ICounter
{
public:
  int Next() override { return ++m_Value; }

private:
  int m_Value = 0;
};

#endif

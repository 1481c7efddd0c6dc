#ifndef zorbException_h
#define zorbException_h

#include "zorbBackTrace.h"

#include <QByteArray>
#include <QDebug>
#include <QString>

#include <exception>
#include <memory>

/** The base of the platform's exception family: a message, an optional cause (an exception of the
 *  family, kept as a copy) and the back-trace of the place where it was made.
 *
 *  Every class of the family overrides `name` (its own class name), `clone` (a heap copy of its own
 *  class) and `rethrow` (throws a copy of its own class), so that a handler that holds only a
 *  `zorbException &` can copy or re-raise it with its dynamic type. Declare new classes with
 *  ZORB_DECLARE_EXCEPTION / ZORB_IMPLEMENT_EXCEPTION below. */
class zorbException : public std::exception, public zorbBackTrace
{
public:
  explicit zorbException(const QString & message);
  zorbException(const QString & message, const zorbException & cause);
  zorbException(const zorbException & other);
  zorbException & operator=(const zorbException & other);
  ~zorbException() noexcept override;

  /** The message as UTF-8 text. */
  const char * what() const noexcept override;

  /** The class name as written in the code ("zorbException"); overridden by every subclass. */
  virtual const char * name() const noexcept;

  /** The C++ name of the dynamic type of this exception. */
  virtual const char * className() const noexcept;

  /** Writes "name: message", the back-trace and the chain of causes. */
  virtual QDebug printStackTrace(QDebug dbg) const;

  virtual zorbException * clone() const;
  [[noreturn]] virtual void rethrow() const;

  QString message() const { return m_Message; }

  /** The cause given at construction, or null. */
  const zorbException * cause() const noexcept { return m_Cause.get(); }
  void setCause(const zorbException & cause);

private:
  QString m_Message;
  QByteArray m_What;
  std::unique_ptr<zorbException> m_Cause;
  mutable QByteArray m_ClassName;
};

QDebug operator<<(QDebug dbg, const zorbException & exception);

/** Declares exception class `Class` derived from `Base` (a zorbException or a subclass). */
#define ZORB_DECLARE_EXCEPTION(Class, Base)                                                                                 \
  class Class : public Base                                                                                                 \
  {                                                                                                                         \
  public:                                                                                                                   \
    explicit Class(const QString & message);                                                                                \
    Class(const QString & message, const zorbException & cause);                                                            \
    Class(const Class & other);                                                                                             \
    Class & operator=(const Class & other);                                                                                 \
    ~Class() noexcept override;                                                                                             \
    const char * name() const noexcept override;                                                                            \
    Class * clone() const override;                                                                                         \
    [[noreturn]] void rethrow() const override;                                                                             \
  };

/** Defines the members of a class declared with ZORB_DECLARE_EXCEPTION. */
#define ZORB_IMPLEMENT_EXCEPTION(Class, Base, Name)                                                                         \
  Class::Class(const QString & message)                                                                                     \
    : Base(message)                                                                                                         \
  {                                                                                                                         \
  }                                                                                                                         \
  Class::Class(const QString & message, const zorbException & cause)                                                        \
    : Base(message, cause)                                                                                                  \
  {                                                                                                                         \
  }                                                                                                                         \
  Class::Class(const Class & other) = default;                                                                              \
  Class & Class::operator=(const Class & other) = default;                                                                  \
  Class::~Class() noexcept = default;                                                                                       \
  const char * Class::name() const noexcept                                                                                 \
  {                                                                                                                         \
    return Name;                                                                                                            \
  }                                                                                                                         \
  Class * Class::clone() const                                                                                              \
  {                                                                                                                         \
    return new Class(*this);                                                                                                \
  }                                                                                                                         \
  void Class::rethrow() const                                                                                               \
  {                                                                                                                         \
    throw Class(*this);                                                                                                     \
  }

#endif

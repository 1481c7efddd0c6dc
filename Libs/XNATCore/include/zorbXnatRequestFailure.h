#ifndef zorbXnatRequestFailure_h
#define zorbXnatRequestFailure_h

#include "qFolioFailure.h"
#include "zorbRuntimeException.h"

/** The cause that the library gives the exception of a failed request: the REST client's account
 *  of what happened, as data (qFolioFailure: the kind of failure, the HTTP status and the server's
 *  reply text, the network layer's code and words, whether the stall time-out ended it) and in
 *  words (its message, the client's error text). Callers tell failures apart by `of`, never by the
 *  wording of a message. */
class zorbXnatRequestFailure : public zorbRuntimeException
{
public:
  zorbXnatRequestFailure(const QString & message, const qFolioFailure & failure);
  zorbXnatRequestFailure(const zorbXnatRequestFailure & other);
  zorbXnatRequestFailure & operator=(const zorbXnatRequestFailure & other);
  ~zorbXnatRequestFailure() noexcept override;

  const char * name() const noexcept override;
  zorbXnatRequestFailure * clone() const override;
  [[noreturn]] void rethrow() const override;

  const qFolioFailure & failure() const { return m_Failure; }

  /** The request failure an exception carries (it, or one of its chain of causes); one of kind
   *  qFolioAPI::ErrorNone when there is none: a failure of the library's own (an address it
   *  refuses, a digest that differs), or an exception from elsewhere. */
  static qFolioFailure of(const zorbException & exception);

private:
  qFolioFailure m_Failure;
};

#endif

/*
 * Carries the details of a failed request along with the message, and finds them again in a chain
 * of exceptions.
 */
#include "zorbXnatRequestFailure.h"

zorbXnatRequestFailure::zorbXnatRequestFailure(const QString & message, const qFolioFailure & failure)
  : zorbRuntimeException(message)
  , m_Failure(failure)
{
}

zorbXnatRequestFailure::zorbXnatRequestFailure(const zorbXnatRequestFailure & other) = default;

zorbXnatRequestFailure & zorbXnatRequestFailure::operator=(const zorbXnatRequestFailure & other) = default;

zorbXnatRequestFailure::~zorbXnatRequestFailure() noexcept = default;

const char * zorbXnatRequestFailure::name() const noexcept
{
  return "zorbXnatRequestFailure";
}

zorbXnatRequestFailure * zorbXnatRequestFailure::clone() const
{
  // The caller owns the copy.
  return new zorbXnatRequestFailure(*this);
}

void zorbXnatRequestFailure::rethrow() const
{
  // Throws the full type, so that m_Failure is not sliced off.
  throw zorbXnatRequestFailure(*this);
}

qFolioFailure zorbXnatRequestFailure::of(const zorbException & exception)
{
  // The outermost request failure wins: for a wrapper caused by one, the second round returns it.
  for (const zorbException * link = &exception; link; link = link->cause())
  {
    if (const auto * request = dynamic_cast<const zorbXnatRequestFailure *>(link))
    {
      return request->failure();
    }
  }
  // Without such a link the caller gets a default failure.
  return qFolioFailure();
}

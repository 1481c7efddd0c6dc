#ifndef zorbBackTrace_h
#define zorbBackTrace_h

#include <QStringList>

#include <vector>

/** The call stack at the moment of construction (the frames of the constructor itself left out).
 *  Exceptions derive from it so that a handler can print where they were thrown. */
class zorbBackTrace
{
public:
  /** Records the stack, skipping `framesToSkip` frames above the caller. */
  explicit zorbBackTrace(int framesToSkip = 0);
  virtual ~zorbBackTrace();

  /** One line per frame, innermost first (symbol names as the system reports them). */
  QStringList stackTrace() const;
  int stackSize() const { return static_cast<int>(m_Frames.size()); }

private:
  std::vector<void *> m_Frames;
};

#endif

#ifndef orvaException_h
#define orvaException_h

#include <itkMacro.h>

#include <sstream>
#include <string>

namespace orva
{

/** The exception the data side of the platform throws: an ITK exception object, so that code
 *  catching `itk::ExceptionObject` catches it too. The description names what went wrong and,
 *  for file operations, the path. */
class Exception : public itk::ExceptionObject
{
public:
  Exception(const char * file, unsigned int line, const std::string & description, const char * location = "orva")
    : itk::ExceptionObject(file, line, description, location)
  {
  }

  const char * GetNameOfClass() const override { return "Exception"; }
};

} // namespace orva

/** Throws an orva::Exception whose description is the streamed `message`, for example
 *  `orvaThrow("Could not read " << path);`. */
#define orvaThrow(message)                                                                                                  \
  do                                                                                                                        \
  {                                                                                                                         \
    std::ostringstream orvaThrowStream;                                                                                     \
    orvaThrowStream << message;                                                                                             \
    throw ::orva::Exception(__FILE__, __LINE__, orvaThrowStream.str(), ITK_LOCATION);                                       \
  } while (false)

#endif

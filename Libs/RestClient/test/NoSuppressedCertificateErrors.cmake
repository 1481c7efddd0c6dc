# Fails when code of the system (outside tests and the REST client itself) calls
# setSuppressSslErrors: certificate checks stay on everywhere; a CA bundle is the way to trust a
# server. Run as: cmake -DROOT=<source folder> -P NoSuppressedCertificateErrors.cmake
set(offenders)
foreach(part Applications Libs Modules Platform Plugins)
  file(GLOB_RECURSE sources ${ROOT}/${part}/*.h ${ROOT}/${part}/*.cxx ${ROOT}/${part}/*.cpp)
  foreach(source ${sources})
    if(source MATCHES "/test/|/testing/|/Libs/RestClient/")
      continue()
    endif()
    file(STRINGS ${source} calls REGEX "setSuppressSslErrors[ \t]*\\(")
    if(calls)
      list(APPEND offenders ${source})
    endif()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "Certificate checks switched off in: ${offenders}")
endif()

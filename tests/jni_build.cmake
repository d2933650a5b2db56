# The Android back-ends are not part of the desktop library; this check keeps them compiling
# against a real jni.h so the port does not start from broken code.
set(FARELANE_JDK_HOME "/usr/lib/jvm/java-17-openjdk-amd64" CACHE PATH
    "JDK whose jni.h the Android back-ends are checked against")
file(GLOB FARELANE_JNI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/services/android/*.cpp)
if(EXISTS "${FARELANE_JDK_HOME}/include/jni.h" AND FARELANE_JNI_SOURCES)
  get_target_property(FARELANE_JSON_INCLUDES nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
  set(FARELANE_JNI_FLAGS -std=c++20 -fsyntax-only -Wall -Wextra -Werror
      -I${FARELANE_JDK_HOME}/include -I${FARELANE_JDK_HOME}/include/linux
      -I${CMAKE_SOURCE_DIR}/src)
  foreach(dir ${FARELANE_JSON_INCLUDES})
    list(APPEND FARELANE_JNI_FLAGS -I${dir})
  endforeach()
  add_test(NAME JniBackEndsCompile
           COMMAND ${CMAKE_CXX_COMPILER} ${FARELANE_JNI_FLAGS} ${FARELANE_JNI_SOURCES})
else()
  message(STATUS "No jni.h under ${FARELANE_JDK_HOME}: the JNI back-end check is skipped")
endif()

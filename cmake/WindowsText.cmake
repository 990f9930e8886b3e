# cmake -P script: writes the text file IN to OUT with Windows line ends
# (CRLF), so that every Notepad shows its lines, and the project's address
# into the guide where one is set (ADDRESS). A text that is not plain
# ASCII starts with the UTF-8 byte order mark, which older Notepads need to
# read it as UTF-8 rather than in the system's code page.

file(READ ${IN} text)
# With ADDRESS (the project's, from cmake/ProductInfo.cmake), the guide's one
# sentence that sends reports "where you got the plug-in" names it instead.
if(DEFINED ADDRESS AND NOT ADDRESS STREQUAL "")
  string(REPLACE "the Ostrel Copy Part Layout project, where you got the plug-in."
    "the Ostrel Copy Part Layout project at ${ADDRESS}." text "${text}")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(NOT text MATCHES "^[\t\r\n -~]*$")
  string(ASCII 239 187 191 byteOrderMark)
  string(PREPEND text "${byteOrderMark}")
endif()
file(WRITE ${OUT} "${text}")

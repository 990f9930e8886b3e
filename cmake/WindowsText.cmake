# cmake -P script: writes the text file IN to OUT with Windows line ends
# (CRLF), so that every Notepad shows its lines. A text that is not plain
# ASCII starts with the UTF-8 byte order mark, which older Notepads need to
# read it as UTF-8 rather than in the system's code page.

file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(NOT text MATCHES "^[\t\r\n -~]*$")
  string(ASCII 239 187 191 byteOrderMark)
  string(PREPEND text "${byteOrderMark}")
endif()
file(WRITE ${OUT} "${text}")

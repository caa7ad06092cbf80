// Test helper: TPortOccupeDeTest, a listening socket on 127.0.0.1 and a
// given port, held as another program would hold it, for the test's life.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace ql::test {

class TPortOccupeDeTest {
 public:
  explicit TPortOccupeDeTest(uint16_t APort) : FSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(APort);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Ecoute = FSocket >= 0 && ::bind(FSocket, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
             ::listen(FSocket, 1) == 0;
  }
  ~TPortOccupeDeTest() {
    if (FSocket >= 0) ::close(FSocket);
  }
  TPortOccupeDeTest(const TPortOccupeDeTest&) = delete;
  TPortOccupeDeTest& operator=(const TPortOccupeDeTest&) = delete;

  // Whether the socket listens.
  bool Ecoute = false;

 private:
  const int FSocket;
};

}  // namespace ql::test

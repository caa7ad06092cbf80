#include "comm/tcp/Type_ClientIP.h"

#include <gtest/gtest.h>

#include <utility>

namespace ql::test_Type_ClientIP {
namespace {

// The record owns its socket and its reference on the buffers: moving it
// moves them, its end releases them (the sanitizers see a leak otherwise).
TEST(Type_ClientIP, PossedeSocketEtBuffers) {
  platform::TEcouteurTcp ecouteur("127.0.0.1", 0);
  TypeClientIP client;
  client.SocketClient = std::make_unique<platform::TSocketTcp>(platform::TSocketTcp::Connecter("127.0.0.1", ecouteur.Port()));
  client.Adresse = client.SocketClient->AdresseDistante();
  client.BuffersCommunication.reset(TBufferDynamique::Creer());
  ASSERT_TRUE(client.BuffersCommunication->Put("abc", 3));
  EXPECT_EQ(platform::PortAdresse(client.Adresse), ecouteur.Port());

  TypeClientIP autre = std::move(client);
  EXPECT_EQ(autre.BuffersCommunication->GetSize(), 3);
  EXPECT_TRUE(autre.SocketClient->EstOuvert());
  EXPECT_FALSE(client.BuffersCommunication);
}

}  // namespace
}  // namespace ql::test_Type_ClientIP

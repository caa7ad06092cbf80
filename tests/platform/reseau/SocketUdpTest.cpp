/*
 * Checks UDP sockets whose sends and receives end through an event loop. SocketLocale gives each
 * test a bound loopback socket, and the tests start operations that answer ERROR_IO_PENDING. The
 * completion then fills a TFinUdp while AttendreFinUdp runs the loop. Buffers, sender addresses
 * and TFinUdp records are locals of the test, so they must outlive the operations that write to
 * them.
 */
#include "platform/reseau/SocketUdp.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/base/ErreurPlateforme.h"

namespace ql::test_SocketUdp {
namespace {

using namespace ql::platform;

// Code stays empty until the completion runs, which tells a pending operation from one that ended
// with ERROR_SUCCESS.
struct TFinUdp {
  std::optional<int32_t> Code;
  uint32_t NbOctets = 0;
};

// The returned callback keeps a reference to AFin, so AFin must live until the operation ends.
TTerminaisonCanal NoterFinUdp(TFinUdp& AFin) {
  return [&AFin](int32_t ACode, uint32_t ANbOctets) {
    AFin.Code = ACode;
    AFin.NbOctets = ANbOctets;
  };
}

// Runs at most 50 rounds of 100 and stops at the first round that finds Code set, so a lost
// completion fails the test instead of hanging it.
void AttendreFinUdp(TBoucleEvenements& ABoucle, const TFinUdp& AFin) {
  for (int tour = 0; tour < 50 && !AFin.Code; ++tour) ABoucle.ExecuterPendant(100);
  ASSERT_TRUE(AFin.Code);
}

// A socket bound to 127.0.0.1 on an ephemeral port, and its address.
THandleSocketUdp SocketLocale(TBoucleEvenements& ABoucle, TAdresseSocket& AAdresse) {
  THandleSocketUdp socket = kAucunSocketUdp;
  EXPECT_EQ(CreerSocketUdp(ABoucle, kFamilleIPv4, socket), ERROR_SUCCESS);
  EXPECT_EQ(LierSocketUdp(ABoucle, socket, *AdresseSocketDepuisTexte(kFamilleIPv4, "127.0.0.1")), ERROR_SUCCESS);
  // The system picks the port during the bind, so the address can be read back only after it.
  EXPECT_EQ(AdresseLocaleSocketUdp(ABoucle, socket, AAdresse), ERROR_SUCCESS);
  return socket;
}

TEST(SocketUdp, ReceptionsDansLOrdreEtDatagrammeTropLong) {
  TBoucleEvenements boucle;
  TAdresseSocket adresseA, adresseB;
  const THandleSocketUdp a = SocketLocale(boucle, adresseA);
  const THandleSocketUdp b = SocketLocale(boucle, adresseB);

  // Two receives pending: the first datagram goes to the first one.
  std::vector<uint8_t> tampon1(4), tampon2(16);
  TAdresseSocket expediteur1, expediteur2;
  TFinUdp reception1, reception2, envoi1, envoi2;
  ASSERT_EQ(RecevoirDepuisUdp(boucle, b, tampon1.data(), 4, expediteur1, NoterFinUdp(reception1)), ERROR_IO_PENDING);
  ASSERT_EQ(RecevoirDepuisUdp(boucle, b, tampon2.data(), 16, expediteur2, NoterFinUdp(reception2)), ERROR_IO_PENDING);
  const std::vector<uint8_t> long_ = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<uint8_t> court = {42};
  ASSERT_EQ(EnvoyerVersUdp(boucle, a, long_.data(), 9, adresseB, NoterFinUdp(envoi1)), ERROR_IO_PENDING);
  EXPECT_FALSE(envoi1.Code);  // never inside the call
  AttendreFinUdp(boucle, reception1);
  // Cut to the buffer, and said so.
  EXPECT_EQ(*reception1.Code, WSAEMSGSIZE);
  EXPECT_EQ(reception1.NbOctets, 4u);
  EXPECT_EQ(tampon1, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(expediteur1, adresseA);
  // The five bytes cut from the nine-byte datagram are dropped, not handed to the second receive,
  // which is still pending.
  EXPECT_FALSE(reception2.Code);
  ASSERT_EQ(EnvoyerVersUdp(boucle, a, court.data(), 1, adresseB, NoterFinUdp(envoi2)), ERROR_IO_PENDING);
  AttendreFinUdp(boucle, reception2);
  EXPECT_EQ(*reception2.Code, ERROR_SUCCESS);
  EXPECT_EQ(reception2.NbOctets, 1u);
  EXPECT_EQ(tampon2[0], 42);
  AttendreFinUdp(boucle, envoi2);
  // The first send has no wait of its own: it is expected to be over once the second one is. It
  // reports all 9 bytes although the receiver kept 4.
  EXPECT_EQ(*envoi1.Code, ERROR_SUCCESS);
  EXPECT_EQ(envoi1.NbOctets, 9u);
  EXPECT_EQ(FermerSocketUdp(boucle, a), ERROR_SUCCESS);
  EXPECT_EQ(FermerSocketUdp(boucle, b), ERROR_SUCCESS);
  EXPECT_EQ(NombreSocketsUdp(boucle), 0u);
}

TEST(SocketUdp, AnnulerEtFermerTerminentLesReceptions) {
  TBoucleEvenements boucle;
  TAdresseSocket adresse;
  const THandleSocketUdp socket = SocketLocale(boucle, adresse);
  uint8_t tampon[8];
  TAdresseSocket expediteur;
  TFinUdp annulee, fermee;
  ASSERT_EQ(RecevoirDepuisUdp(boucle, socket, tampon, 8, expediteur, NoterFinUdp(annulee)), ERROR_IO_PENDING);
  // Cancelling ends the pending receive but leaves the socket open: the next receive on the same
  // handle is pending again.
  EXPECT_EQ(AnnulerESSocketUdp(boucle, socket), ERROR_SUCCESS);
  AttendreFinUdp(boucle, annulee);
  EXPECT_EQ(*annulee.Code, ERROR_OPERATION_ABORTED);
  ASSERT_EQ(RecevoirDepuisUdp(boucle, socket, tampon, 8, expediteur, NoterFinUdp(fermee)), ERROR_IO_PENDING);
  EXPECT_EQ(FermerSocketUdp(boucle, socket), ERROR_SUCCESS);
  AttendreFinUdp(boucle, fermee);
  EXPECT_EQ(*fermee.Code, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(RecevoirDepuisUdp(boucle, socket, tampon, 8, expediteur, NoterFinUdp(fermee)), ERROR_INVALID_HANDLE);
  EXPECT_EQ(FermerSocketUdp(boucle, socket), ERROR_INVALID_HANDLE);
}

TEST(SocketUdp, IPv6SeulLaissantLePortAIPv4) {
  if (!FamilleDisponible(kFamilleIPv6)) GTEST_SKIP() << "this machine has no IPv6";
  TBoucleEvenements boucle;
  TAdresseSocket adresse;
  const THandleSocketUdp v4 = SocketLocale(boucle, adresse);
  THandleSocketUdp v6 = kAucunSocketUdp;
  ASSERT_EQ(CreerSocketUdp(boucle, kFamilleIPv6, v6), ERROR_SUCCESS);
  TAdresseSocket joker = *AdresseSocketDepuisTexte(kFamilleIPv6, "::");
  DefinirPortAdresse(joker, PortAdresse(adresse));
  // This bind succeeds only if the IPv6 socket leaves IPv4 alone, since a dual-stack wildcard
  // would clash with v4 on the same port.
  EXPECT_EQ(LierSocketUdp(boucle, v6, joker), ERROR_SUCCESS);
  // A second IPv4 socket on the same port is refused.
  THandleSocketUdp autre = kAucunSocketUdp;
  ASSERT_EQ(CreerSocketUdp(boucle, kFamilleIPv4, autre), ERROR_SUCCESS);
  EXPECT_EQ(LierSocketUdp(boucle, autre, adresse), WSAEADDRINUSE);
  EXPECT_EQ(CreerSocketUdp(boucle, 1, autre), WSAEAFNOSUPPORT);
  // A refused creation resets the handle it was given, which held the socket created just above.
  EXPECT_EQ(autre, kAucunSocketUdp);
  FermerSocketUdp(boucle, v4);
  FermerSocketUdp(boucle, v6);
}

}  // namespace
}  // namespace ql::test_SocketUdp

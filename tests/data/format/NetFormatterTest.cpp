/*
 * Writes commands through a TNetFormatter into a memory stream, copies the bytes into a vector and
 * lets a second TNetFormatter read them back. Where the tests check which item a command belongs
 * to, the reader finds it by name through the list registered in the context under
 * kNomContexteNetBase. Intact bytes must give back the same commands and leave the stream at its
 * end. Damaged bytes must raise an exception or, after a class name is already known, at least
 * keep the position inside the stream.
 */
#include "data/format/NetFormatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "data/netbase/NetDonneeNotification.h"
#include "data/netdonnees/CommandeNotification.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql::test_NetFormatter {
namespace {

using TOctets = std::vector<uint8_t>;

// Stands in for the list of a base's items: a reader asks it by name for the item of a command. It
// knows one item, and a name that does not match exactly gives nullptr.
class TListeNotifications : public TImplemente<TObjetInterfacable, IListeNetDonnees> {
  QL_CLASSE(TListeNotifications, TObjetInterfacable)

 public:
  explicit TListeNotifications(TCustomNetDonnee* ADonnee) : TImplemente(true), FDonnee(ADonnee) {}
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override {
    return FDonnee->GetNom() == ANom ? FDonnee : nullptr;
  }

 private:
  // Borrowed, not deleted here. In each test the item is declared before the context that receives
  // this list, so at the end of the test the context goes first.
  TCustomNetDonnee* FDonnee;
};

// Bytes are compared with chars, so keep ATexte to ASCII: where char is signed, a byte of 0x80 or
// more would not match its own char. An empty text is found in any non-empty vector, so it would
// prove nothing.
bool Contient(const TOctets& AOctets, std::string_view ATexte) {
  return std::search(AOctets.begin(), AOctets.end(), ATexte.begin(), ATexte.end()) != AOctets.end();
}

TEST(NetFormatter, CommandsAreWrittenUnderTheirAliasAndReadBackByIt) {
  auto item = CreerPossede<TNetDonneeNotification>(nullptr, nullptr);
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  contexte->SetInterface(kNomContexteNetBase, Creer<TListeNotifications>(item.get()));
  // Sixteen different byte values, so a shifted or swapped byte in the recipient does not look
  // like the right one.
  const TGUID destinataire = QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}");
  TCommandeNotification premiere(item.get(), QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}"), 3, {}, {}, 0x10,
                                 {destinataire}, 0);
  // Differs from the first command in method index (4 for 3), parameters ({5} for none) and call
  // number (9 for 0), so the loop below would notice if the reader returned the first command
  // twice.
  TCommandeNotification seconde(item.get(), QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}"), 4, {5}, {}, 0x10,
                                {destinataire}, 9);

  TMemoryStream flux;
  TNetFormatter ecrivain(flux, contexte);
  ecrivain.EcrireCommande(premiere);
  ecrivain.EcrireCommande(seconde);
  // The vector must outlive the reading stream below, which is built on its data pointer.
  const TOctets octets(flux.Memory(), flux.Memory() + flux.GetSize());
  EXPECT_TRUE(Contient(octets, "CMD"));
  // The alias as a text of its own: its count 2, then its two letters.
  EXPECT_TRUE(Contient(octets, std::string_view("\x02\0\0\0NO", 6)));
  // Neither spelling of the class name may appear: a writer that put both the alias and the full
  // name would pass the check above and fail here.
  EXPECT_FALSE(Contient(octets, "TCOMMANDENOTIFICATION"));
  EXPECT_FALSE(Contient(octets, "TCommandeNotification"));

  TFluxLectureOctets lecture(octets.data(), static_cast<int64_t>(octets.size()));
  TNetFormatter lecteur(lecture, contexte);
  // The commands must come back in writing order, each compared with the object it was written
  // from.
  for (const TCommandeNotification* attendue : {&premiere, &seconde}) {
    const IPtr<TCommandeModification> lue = lecteur.LireCommandeSuivante();
    auto* notification = dynamic_cast<TCommandeNotification*>(lue.Get());
    // ASSERT and not EXPECT, because the pointer is dereferenced just below. A null here means
    // that nothing was read or that another class was created.
    ASSERT_NE(notification, nullptr);
    // Compares pointers, not contents: the reader has to obtain the very item held by the list in
    // the context.
    EXPECT_EQ(notification->GetNetDonnee(), item.get());
    EXPECT_EQ(notification->GetIndiceMethode(), attendue->GetIndiceMethode());
    EXPECT_EQ(notification->GetParametres(), attendue->GetParametres());
    EXPECT_EQ(notification->GetNumeroAppel(), attendue->GetNumeroAppel());
  }
  // Both commands were consumed to the last byte, so neither read stopped short of its block.
  EXPECT_EQ(lecture.GetPosition(), lecture.GetSize());
}

// Names met before are recognised by their bytes: commands of two classes
// in turn each come back as their own class.
TEST(NetFormatter, CommandsOfClassesInTurnComeBackAsTheirOwnClass) {
  auto item = CreerPossede<TNetDonneeNotification>(nullptr, nullptr);
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  contexte->SetInterface(kNomContexteNetBase, Creer<TListeNotifications>(item.get()));
  TCommandeNotification notification(item.get(), TGUID{}, 3, {}, {}, 0x10, {}, 0);
  TCommandeModificationParametreBase parametre(item.get(), u"P", 2, {});
  TMemoryStream flux;
  TNetFormatter ecrivain(flux, contexte);
  // Three turns of two classes give six commands, with the notification at even places 0, 2, 4 and
  // the parameter command at odd places 1, 3, 5. The reading loop relies on this parity.
  for (int i = 0; i < 3; ++i) {
    ecrivain.EcrireCommande(notification);
    ecrivain.EcrireCommande(parametre);
  }
  const TOctets octets(flux.Memory(), flux.Memory() + flux.GetSize());
  TFluxLectureOctets lecture(octets.data(), static_cast<int64_t>(octets.size()));
  TNetFormatter lecteur(lecture, contexte);
  for (int i = 0; i < 6; ++i) {
    // Adds the index to a failure message, since the six passes run the same checks.
    SCOPED_TRACE(i);
    const IPtr<TCommandeModification> lue = lecteur.LireCommandeSuivante();
    ASSERT_TRUE(lue);
    if (i % 2 == 0)
      EXPECT_NE(dynamic_cast<TCommandeNotification*>(lue.Get()), nullptr);
    else
      EXPECT_NE(dynamic_cast<TCommandeModificationParametreBase*>(lue.Get()), nullptr);
    // Checked for both classes: each one has to find the same item through the list of the
    // context.
    EXPECT_EQ(lue->GetNetDonnee(), item.get());
  }
  EXPECT_EQ(lecture.GetPosition(), lecture.GetSize());
}

TEST(NetFormatter, BytesThatAreNotACommandAreRefused) {
  auto item = CreerPossede<TNetDonneeNotification>(nullptr, nullptr);
  TCommandeNotification commande(item.get(), TGUID{}, 3, {}, {}, 0x10, {}, 0);
  TMemoryStream flux;
  // The context has no item list here, neither for writing nor for reading. The last check of the
  // test shows that an intact command can still be read this way, so the exceptions before it come
  // from the damaged bytes.
  TNetFormatter ecrivain(flux, Creer<TContexteSerialisation>());
  ecrivain.EcrireCommande(commande);
  const TOctets octets(flux.Memory(), flux.Memory() + flux.GetSize());

  // Takes its bytes by value, so each attempt works on its own copy, with a new reader that
  // remembers nothing from the attempt before.
  auto lire = [](TOctets AOctets) {
    TFluxLectureOctets lecture(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    TNetFormatter lecteur(lecture, Creer<TContexteSerialisation>());
    (void)lecteur.LireCommandeSuivante();
  };
  // The marker, the size (too large, too small, negative), a cut anywhere.
  TOctets sansMarque = octets;
  // Offsets 0 to 3 hold the length of the marker, so offset 4 is the 'C' of "CMD".
  sansMarque[4] = 'X';
  EXPECT_ANY_THROW(lire(sansMarque));
  for (const int32_t taille : {-1, 0x7FFFFFFF, 1}) {
    TOctets faux = octets;
    // The size follows the marker: 4 bytes of length and 3 letters put it at offset 7, where its
    // four bytes are overwritten.
    std::memcpy(faux.data() + 7, &taille, sizeof taille);
    EXPECT_ANY_THROW(lire(faux)) << taille;
  }
  // Starts at 0, so an empty stream must also throw, and stops one byte short of the whole
  // command.
  for (size_t coupe = 0; coupe < octets.size(); ++coupe)
    EXPECT_ANY_THROW(lire(TOctets(octets.begin(), octets.begin() + coupe))) << coupe;
  // The control case: without it, a reader that refused everything would pass all the checks
  // above.
  EXPECT_NO_THROW(lire(octets));
}

// A class name met before is matched by its bytes where they lie: a lying
// length at any place after the first command (huge, negative, one) is
// refused or read within the bytes, never past them.
TEST(NetFormatter, ALyingLengthAfterAKnownClassNameIsReadWithinTheBytes) {
  auto item = CreerPossede<TNetDonneeNotification>(nullptr, nullptr);
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  contexte->SetInterface(kNomContexteNetBase, Creer<TListeNotifications>(item.get()));
  TCommandeNotification notification(item.get(), TGUID{}, 3, {}, {}, 0x10, {}, 0);
  TMemoryStream flux;
  TNetFormatter ecrivain(flux, contexte);
  ecrivain.EcrireCommande(notification);
  // The size after one command is the offset where the second begins. Damage starts from there, so
  // the first command stays intact and its class name is known when the second is read.
  const size_t premiere = static_cast<size_t>(flux.GetSize());
  ecrivain.EcrireCommande(notification);
  const TOctets octets(flux.Memory(), flux.Memory() + flux.GetSize());
  // The condition leaves room for four bytes, so the last position tried is the size minus 4 and
  // the memcpy stays inside the copy. Positions advance one byte at a time and therefore also fall
  // across two fields.
  for (size_t position = premiere; position + sizeof(int32_t) <= octets.size(); ++position) {
    for (const int32_t taille : {0x7FFFFFFF, -1, 1}) {
      TOctets faux = octets;
      std::memcpy(faux.data() + position, &taille, sizeof taille);
      TFluxLectureOctets lecture(faux.data(), static_cast<int64_t>(faux.size()));
      TNetFormatter lecteur(lecture, contexte);
      // Both outcomes are accepted, a command or an exception derived from std::exception, because
      // some overwritten bytes are not lengths at all. Anything else thrown would leave the test
      // and fail it.
      try {
        for (int i = 0; i < 2; ++i) static_cast<void>(lecteur.LireCommandeSuivante());
      } catch (const std::exception&) {
      }
      // Checked after success and after an exception alike; the position and the planted value are
      // printed to find the case again.
      EXPECT_LE(lecture.GetPosition(), lecture.GetSize()) << position << " " << taille;
    }
  }
}

}  // namespace
}  // namespace ql::test_NetFormatter

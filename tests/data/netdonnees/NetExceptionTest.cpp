/*
 * Checks that exceptions keep their class, texts and fields when they are turned into bytes and
 * rebuilt, and how a cause decides the title and message. Transmise makes the round trip in
 * memory, without any connection, and gives back a pointer to the common base class. The tests
 * therefore use typeid, dynamic_cast or a second throw to find out which class really came back.
 * The last test stands apart and covers the names in a parameter dictionary.
 */
#include "data/netdonnees/NetException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "data/bases/DictionnaireParametres.h"
#include "framework/base/Exception.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_NetException {
namespace {

// The exception a remote caller raises from what the serving side wrote.
std::unique_ptr<Exception> Transmise(const Exception& AException) {
  return ExceptionDepuisOctets(ExceptionEnOctets(AException));
}

// E must be constructible from a result alone. ANom only labels failures, to tell which class of
// the long list went wrong.
template <class E>
void VerifierAllerRetour(const char* ANom) {
  const E origine(Creer<TErreur>(u"Base « Profs » illisible"));
  std::unique_ptr<Exception> lue = Transmise(origine);
  // Leaves this helper when nothing was rebuilt, before the pointer is used; the calling test
  // still goes on to the next class.
  ASSERT_TRUE(lue) << ANom;
  // Through a reference to a polymorphic object typeid gives the runtime class, whereas on the
  // pointer it would only give the pointer's type.
  const Exception& objet = *lue;
  EXPECT_EQ(typeid(objet), typeid(E)) << ANom;
  EXPECT_EQ(lue->Message(), u"Base « Profs » illisible") << ANom;
  // Raised again as its own class.
  try {
    // A plain throw of *lue would copy just the Exception part, since throw uses the static type,
    // and the handler for E would not be reached.
    LeverException(*lue);
  } catch (const E& e) {
    // The handler also accepts classes derived from E, so the exact class is compared once more.
    EXPECT_EQ(typeid(e), typeid(E)) << ANom;
  } catch (...) {
    ADD_FAILURE() << ANom << " raised as another class";
  }
}

TEST(NetException, EveryClassOfTheTreeComesBackAsItself) {
// Turns one class name into both the template argument and the label, so the two cannot drift
// apart.
#define QL_VERIFIER_ALLER_RETOUR(E) VerifierAllerRetour<E>(#E)
  QL_VERIFIER_ALLER_RETOUR(EExceptionNet);
  QL_VERIFIER_ALLER_RETOUR(EExceptionAbandonUtilisateur);
  QL_VERIFIER_ALLER_RETOUR(EExceptionLectureStream);
  QL_VERIFIER_ALLER_RETOUR(EExceptionLectureFichier);
  QL_VERIFIER_ALLER_RETOUR(EExceptionFormatFichierInconnu);
  QL_VERIFIER_ALLER_RETOUR(EExceptionFichierManquant);
  QL_VERIFIER_ALLER_RETOUR(EExceptionDeserializationNetDonnee);
  QL_VERIFIER_ALLER_RETOUR(EExceptionSerializationNetDonnee);
  QL_VERIFIER_ALLER_RETOUR(EExceptionLectureCommandesSurConversion);
  QL_VERIFIER_ALLER_RETOUR(EExceptionLectureConflitCommandeCreationArticleInitial);
  QL_VERIFIER_ALLER_RETOUR(EExceptionAbandonEcriture);
  QL_VERIFIER_ALLER_RETOUR(EExceptionEcritureFichier);
  QL_VERIFIER_ALLER_RETOUR(EExceptionEcritureFichierPhysique);
  QL_VERIFIER_ALLER_RETOUR(EExceptionEcritureDisqueNonPret);
  QL_VERIFIER_ALLER_RETOUR(EExceptionEcritureCommande);
  QL_VERIFIER_ALLER_RETOUR(EExceptionSerialisationArticle);
  QL_VERIFIER_ALLER_RETOUR(EExceptionDeserialisationArticle);
  QL_VERIFIER_ALLER_RETOUR(EExceptionVerrouillageFichier);
  QL_VERIFIER_ALLER_RETOUR(EExceptionControlePostLecture);
  QL_VERIFIER_ALLER_RETOUR(EExceptionControlePreEcriture);
  QL_VERIFIER_ALLER_RETOUR(EExceptionAbandonPourRecuperationBackup);
  QL_VERIFIER_ALLER_RETOUR(EExceptionArretServeurNecessaire);
  QL_VERIFIER_ALLER_RETOUR(EExceptionArretClientNecessaire);
#undef QL_VERIFIER_ALLER_RETOUR
}

// True only if the exception is serialisable, answers S_OK for the stop interface and really fills
// the pointer. The order matters: the first test keeps the query from being made on a null
// pointer.
bool ArretNecessaire(Exception& AException) {
  auto* serialisable = dynamic_cast<EExceptionSerialisable*>(&AException);
  IPtr<IInterface> arret;
  return serialisable && serialisable->QueryInterface(IArretCommunicationNecessaire::IID, arret) == S_OK && arret;
}

TEST(NetException, StopMarkerSurvivesTheRemoteCall) {
  std::unique_ptr<Exception> client = Transmise(EExceptionArretClientNecessaire(Creer<TErreur>(u"stop")));
  EXPECT_TRUE(ArretNecessaire(*client));
  // Built without a result, unlike the client case above: the marker belongs to the class and does
  // not depend on a carried message.
  std::unique_ptr<Exception> serveur = Transmise(EExceptionArretServeurNecessaire());
  EXPECT_TRUE(ArretNecessaire(*serveur));
  // The counter-example: an exception without the marker must not gain it on the way.
  std::unique_ptr<Exception> autre = Transmise(EExceptionLectureFichier());
  EXPECT_FALSE(ArretNecessaire(*autre));
}

TEST(NetException, MessageAndTitleFollowTheCause) {
  struct TCas {
    TypeCauseAbandonLecture Cause;
    const char16_t* Message;  // given before the cause applies
    const char16_t* TitreAttendu;
    const char16_t* MessageAttendu;
  };
  // Most causes impose their own texts: PasDErreur given "x" ends with the same general message as
  // ErreurInconnue given nothing. CausePreRenseignee keeps a given message, with an empty title,
  // and falls back to the general texts when there is none. ResterSilencieux adds nothing to what
  // it was given.
  const TCas cas[] = {
      {BaseClientNonConsultable, u"", u"Consultation de la base client impossible !",
       u"Il vous manque le certificat \"Intervenant SAV\" pour lire des bases client !!!"},
      {ServiceWebRGPDInjoignable, u"", u"Consultation de la base client impossible !", u"Service Web RGPD injoignable"},
      {ErreurInconnue, u"", u"Lecture de la base impossible", u"Lecture de ce fichier de données impossible !"},
      {PasDErreur, u"x", u"Lecture de la base impossible", u"Lecture de ce fichier de données impossible !"},
      {CausePreRenseignee, u"", u"Lecture de la base impossible", u"Lecture de ce fichier de données impossible !"},
      {CausePreRenseignee, u"Fichier verrouillé", u"", u"Fichier verrouillé"},
      {ResterSilencieux, u"", u"", u""},
      {ResterSilencieux, u"tel quel", u"", u"tel quel"},
  };
  for (const TCas& c : cas) {
    // An empty text starts with its terminator, so *c.Message is zero and no result is passed;
    // with "x" a result is created.
    const EExceptionAbandonLecture e(*c.Message ? Creer<TErreur>(c.Message) : nullptr, c.Cause);
    EXPECT_EQ(e.Titre(), c.TitreAttendu) << static_cast<int>(c.Cause);
    EXPECT_EQ(e.Message(), c.MessageAttendu) << static_cast<int>(c.Cause);
  }
}

TEST(NetException, LaterVersionTexts) {
  // Both messages share this beginning, version included, and differ only in the bracketed ending.
  const String debut = u"Pour pouvoir ouvrir cette base, vous devez installer la dernière version de 2026.1";
  // With the flags true and false the ending is a menu path; with false and true, as in the second
  // object, it is a link built from the address, and the title speaks of the consultation version.
  const EExceptionAbandonLectureVersionUlterieure commande(nullptr, u"https://example.org/maj", true, false,
                                                           u"Castellan", u"2026.1");
  EXPECT_EQ(commande.Titre(), u"Mettez à jour Castellan !");
  EXPECT_EQ(commande.Message(), debut + u" (Assistance > Mise à jour...)");
  const EExceptionAbandonLectureVersionUlterieure lien(nullptr, u"https://example.org/maj", false, true,
                                                       u"Castellan", u"2026.1");
  EXPECT_EQ(lien.Titre(), u"Mettez à jour votre version de consultation de Castellan !");
  EXPECT_EQ(lien.Message(), debut + u" (<a href=\"https://example.org/maj\">https://example.org/maj</a>)");
  EXPECT_EQ(lien.Cause(), VersionUlterieure);
}

TEST(NetException, ReadAbandonFieldsRoundTripInOrder) {
  const EExceptionAbandonLecture abandon(nullptr, ServiceWebRGPDInjoignable);
  std::unique_ptr<Exception> lu = Transmise(abandon);
  // A cast to a reference throws std::bad_cast if another class came back, so no null check is
  // needed.
  const auto& abandonLu = dynamic_cast<const EExceptionAbandonLecture&>(*lu);
  EXPECT_EQ(abandonLu.Cause(), ServiceWebRGPDInjoignable);
  EXPECT_EQ(abandonLu.Titre(), abandon.Titre());
  EXPECT_EQ(abandonLu.Message(), abandon.Message());

  // The flags differ from each other and so do the three texts, so fields read in the wrong order
  // would be noticed. The accent in the product name checks that characters outside ASCII survive.
  const EExceptionAbandonLectureVersionUlterieure version(nullptr, u"https://example.org", false, true, u"Produit é",
                                                          u"3.2");
  std::unique_ptr<Exception> luVersion = Transmise(version);
  const auto& v = dynamic_cast<const EExceptionAbandonLectureVersionUlterieure&>(*luVersion);
  EXPECT_EQ(v.Cause(), VersionUlterieure);
  EXPECT_EQ(v.Titre(), version.Titre());
  EXPECT_EQ(v.Message(), version.Message());
  EXPECT_EQ(v.URLSiteWeb(), u"https://example.org");
  EXPECT_FALSE(v.CommandeMAJ());
  EXPECT_TRUE(v.EnConsult());
  EXPECT_EQ(v.NomProduit(), u"Produit é");
  EXPECT_EQ(v.VersionLue(), u"3.2");

  // A cause past the enumeration's last value is refused on reading.
  // The cause byte: the one that differs between two causes with the same
  // texts.
  const EExceptionAbandonLecture inconnue(nullptr, ErreurInconnue);
  const EExceptionAbandonLecture pasDErreur(nullptr, PasDErreur);
  std::vector<uint8_t> a = ExceptionEnOctets(inconnue), b = ExceptionEnOctets(pasDErreur);
  // Also keeps the loop below within b, since it runs on the size of a.
  ASSERT_EQ(a.size(), b.size());
  size_t difference = 0;
  int differences = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) difference = i, ++differences;
  // The loop keeps the last differing index, which identifies the cause byte only if there is
  // exactly one difference.
  ASSERT_EQ(differences, 1);
  EXPECT_EQ(a[difference], ErreurInconnue);
  // The other bytes stay as they were written, so the refusal can only come from this value.
  a[difference] = ErreurInconnue + 1;
  EXPECT_THROW(ExceptionDepuisOctets(a), Exception);
}

TEST(NetException, MessageOfTheCauseSurvivesACarriedResult) {
  const EExceptionAbandonLecture abandon(Creer<TErreur>(u"détail"), BaseClientNonConsultable);
  std::unique_ptr<Exception> lu = Transmise(abandon);
  EXPECT_EQ(lu->Message(), abandon.Message());
  // With this cause the carried text is itself the message, so the expected value can be written
  // out.
  const EExceptionAbandonLecture preRenseignee(Creer<TErreur>(u"détail"), CausePreRenseignee);
  EXPECT_EQ(Transmise(preRenseignee)->Message(), u"détail");
  const EExceptionAbandonLectureVersionUlterieure version(Creer<TErreur>(u"détail"), u"https://example.org", true,
                                                          false, u"Castellan", u"9.1");
  EXPECT_EQ(Transmise(version)->Message(), version.Message());
}

TEST(NetException, BackupNameStaysOnTheRaisingSide) {
  // The backup name is read from the original only; after the round trip just the message is
  // compared.
  const EExceptionAbandonPourRecuperationBackup e(u"Profs.bak", Creer<TErreur>(u"restaurer"));
  EXPECT_EQ(e.NomFichierBackup(), u"Profs.bak");
  EXPECT_EQ(Transmise(e)->Message(), u"restaurer");
}

TEST(NetException, ParameterDictionaryRefusesADuplicateName) {
  TDictionnaireParametres parametres;
  // A null parameter is enough here, because only the names are compared.
  parametres.Add(u"Seuil", nullptr);
  EXPECT_EQ(MessageLeve<EListError>([&] { parametres.Add(u"Seuil", nullptr); }), u"Doublons non autorisés");
  // Names are case-sensitive: "seuil" is accepted beside "Seuil". The count of 2 also shows that
  // the refused addition left no entry behind.
  parametres.Add(u"seuil", nullptr);
  EXPECT_EQ(parametres.Count(), 2);
  IPtr<ICustomParametre> trouve;
  EXPECT_TRUE(parametres.TryGetValue(u"Seuil", trouve));
  EXPECT_FALSE(parametres.TryGetValue(u"Autre", trouve));
}

}  // namespace
}  // namespace ql::test_NetException

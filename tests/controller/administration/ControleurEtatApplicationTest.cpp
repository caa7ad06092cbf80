/*
 * Checks the controller that holds messages until their recipient collects them, in memory and in
 * a settings file. A message goes in under a context and a recipient; collecting returns it once
 * and removes it. The fixture opens the same file anew for each controller, so building a second
 * one plays a restart. The later tests cover the limit on messages read back, settings that cannot
 * be read or saved, and sending to super administrators, whose list comes from a given function or
 * from the user base registered in the process-wide dictionary.
 */
#include "controller/administration/ControleurEtatApplication.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "controller/administration/ListeMessagesAEnvoyer.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_ControleurEtatApplication {
namespace {

// Messages are built as errors, which lets the restart test check that the kind of result survives
// the file and not just its text.
IPtr<IResultat> Message(StringView ATexte) { return Creer<TErreur>(String(ATexte)); }

// A null list gives an empty vector, so callers need no check of their own. Tests for which
// "nothing to collect" must be null compare with nullptr instead.
std::vector<String> Textes(const TObjetPossede<TListeMessagesParDestinataire>& AListe) {
  std::vector<String> textes;
  if (AListe) {
    for (const IPtr<IResultat>& message : AListe->GetMessages()) textes.push_back(message->GetTexte());
  }
  return textes;
}

// A settings file whose saving fails.
class TPersistanceEnEchec : public TPersistanceParametresApplicatif {
 public:
  using TPersistanceParametresApplicatif::TPersistanceParametresApplicatif;
  // Throws where a false return would be the milder failure, to exercise the path where saving
  // raises.
  bool EcrireFichier() override { throw Exception(u"disque plein"); }
};

class ControleurEtatApplication : public ::testing::Test {
 protected:
  // Each call makes a new settings object on the same path, so two controllers of one test share
  // nothing but the file.
  IPtr<IPersistanceParametresApplicatif> Persistance() const {
    return Creer<TPersistanceParametresApplicatif>(Utf8VersString(FFichier.string()), nullptr, u"1");
  }

  // Must stay before FFichier, whose initialiser uses the folder's path.
  TDossierTemporaireTest FDossier;
  std::filesystem::path FFichier = FDossier.Chemin() / "castellan.xcfg";
};

// The first number is padded to two hexadecimal digits and the second to eight, in lower case: 0
// and 255 give 00_000000ff.
TEST(CleDestinataire, DeuxChiffresPuisHuit) {
  EXPECT_EQ(CleDestinataire(0, 255), u"00_000000ff");
  EXPECT_EQ(CleDestinataire(0xAB, 0xDEADBEEF), u"ab_deadbeef");
}

TEST_F(ControleurEtatApplication, StockeSansDoublonEtRendFusionne) {
  const IPtr<IControleurEtatApplication> controleur = Creer<TControleurEtatApplication>(Persistance());
  controleur->AjouterMessage(u"sauvegardes", 0, 255, Message(u"a"));
  // Same context, recipient and text as the line before: dropped as a duplicate. The "a" sent to
  // "publication" next is kept, since duplicates are looked for within one context.
  controleur->AjouterMessage(u"sauvegardes", 0, 255, Message(u"a"));
  controleur->AjouterMessage(u"publication", 0, 255, Message(u"a"));
  controleur->AjouterMessage(u"publication", 0, 255, Message(u"b"));
  controleur->AjouterMessage(u"autre", 0, 255, Message(u"c"));
  controleur->AjouterMessage(u"sauvegardes", 0, 7, Message(u"d"));

  // An unknown context, or a recipient with no message, gives null and not an empty list. Neither
  // request takes anything away from recipient 255.
  EXPECT_EQ(controleur->RecupererMessages({u"rien"}, 0, 255), nullptr);
  EXPECT_EQ(controleur->RecupererMessages({u"sauvegardes"}, 0, 8), nullptr);
  const TObjetPossede<TListeMessagesParDestinataire> liste =
      controleur->RecupererMessages({u"sauvegardes", u"publication"}, 0, 255);
  ASSERT_NE(liste, nullptr);
  // "sauvegardes" gives a, "publication" gives a and b. The merge does not remove the a they have
  // in common.
  EXPECT_EQ(Textes(liste), (std::vector<String>{u"a", u"a", u"b"}));
  // The same request a second time finds nothing: collecting has emptied both contexts for this
  // recipient.
  EXPECT_EQ(controleur->RecupererMessages({u"sauvegardes", u"publication"}, 0, 255), nullptr);
  // The other context and the other recipient keep theirs.
  EXPECT_EQ(Textes(controleur->RecupererMessages({u"autre"}, 0, 255)), std::vector<String>{u"c"});
  EXPECT_EQ(Textes(controleur->RecupererMessages({u"sauvegardes"}, 0, 7)), std::vector<String>{u"d"});
}

TEST_F(ControleurEtatApplication, LesMessagesSurviventAuRedemarrage) {
  {
    // The block destroys this controller before the next one opens the file. No save is asked for
    // here: the messages must reach the file through the controller's own work.
    const IPtr<IControleurEtatApplication> controleur = Creer<TControleurEtatApplication>(Persistance());
    controleur->AjouterMessage(u"sauvegardes", 0, 255, Message(u"avant l'arrêt"));
    controleur->AjouterMessage(u"sauvegardes", 0, 255, Message(u"pris avant"));
    // Asking for a context that holds nothing must not disturb the messages saved under the other
    // one.
    EXPECT_EQ(Textes(controleur->RecupererMessages({u"inconnu"}, 0, 255)), std::vector<String>{});
  }
  {
    const IPtr<IControleurEtatApplication> controleur = Creer<TControleurEtatApplication>(Persistance());
    const TObjetPossede<TListeMessagesParDestinataire> liste = controleur->RecupererMessages({u"sauvegardes"}, 0, 255);
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(Textes(liste), (std::vector<String>{u"avant l'arrêt", u"pris avant"}));
    EXPECT_TRUE(liste->GetMessages()[0]->EstErreur());
  }
  // Handed over: gone after the next restart too.
  const IPtr<IControleurEtatApplication> controleur = Creer<TControleurEtatApplication>(Persistance());
  EXPECT_EQ(controleur->RecupererMessages({u"sauvegardes"}, 0, 255), nullptr);
}

// A settings file holding more saved messages than the limit in all: the
// groups past it are not read back.
TEST_F(ControleurEtatApplication, AuPlusLaLimiteDeMessagesRelus) {
  const IPtr<IPersistanceParametresApplicatif> persistance = Persistance();
  TNoeudDOM racine = persistance->GetNodeRoot();
  TListeMessagesAEnvoyer ecrite;
  ecrite.InitialiserPersistance(racine);
  // One group is written by the list itself, so that its serialised text can be copied below
  // without spelling out the format by hand.
  ASSERT_TRUE(ecrite.AjouterMessage(u"c", u"d", Message(u"répété")));
  TNoeudDOM messages = racine.PremierElement(kNoeudMessagesAEnvoyer);
  const String liste = Utf8VersString(messages.PremierElement(kElementMessageAEnvoyer).PremierElement(kElementListeMessages).Texte());
  // Starts at 1 because the group "c|d" is already there. With a limit of N the loop adds N + 1
  // copies, N + 2 groups in all, two too many. The keys c|d1, c|d2 and so on differ, so the groups
  // stay separate.
  for (size_t i = 1; i < kNombreMaxMessagesAEnvoyer + 2; ++i) {
    TNoeudDOM copie = messages.AjouterEnfant(messages.Document().CreerElement(kElementMessageAEnvoyer));
    copie.AjouterEnfant(messages.Document().CreerElement(kElementCleMessages)).SetTexte("c|d" + std::to_string(i));
    copie.AjouterEnfant(messages.Document().CreerElement(kElementListeMessages)).SetTexte(StringVersUtf8(liste));
  }
  TListeMessagesAEnvoyer relue;
  relue.InitialiserPersistance(racine);
  // Each group holds one message, so both counts stop at the same limit.
  EXPECT_EQ(relue.NombreMessages(), kNombreMaxMessagesAEnvoyer);
  EXPECT_EQ(relue.NombreGroupes(), kNombreMaxMessagesAEnvoyer);
  // Full: nothing more is kept.
  EXPECT_FALSE(relue.AjouterMessage(u"autre", u"d", Message(u"de trop")));
}

TEST_F(ControleurEtatApplication, ParametresIllisiblesOuSauvegardeEnEchec) {
  // A damaged message in the file: the controller starts without persistence.
  {
    const IPtr<IPersistanceParametresApplicatif> persistance = Persistance();
    // The node is built by hand, with a type name, TInconnue, that cannot be turned back into a
    // message. Its key is that of context "c" and recipient 0, 1, the pair used further down.
    TNoeudDOM messages = persistance->GetNodeRoot().AjouterEnfant(
        persistance->GetNodeRoot().Document().CreerElement(kNoeudMessagesAEnvoyer));
    TNoeudDOM message = messages.AjouterEnfant(messages.Document().CreerElement(kElementMessageAEnvoyer));
    message.AjouterEnfant(messages.Document().CreerElement(kElementCleMessages)).SetTexte("c|00_00000001");
    message.AjouterEnfant(messages.Document().CreerElement(kElementListeMessages)).SetTexte("1|TInconnue|");
    ASSERT_TRUE(persistance->EcrireFichier());
  }
  const IPtr<TControleurEtatApplication> sansPersistance = Creer<TControleurEtatApplication>(Persistance());
  EXPECT_FALSE(sansPersistance->AvecPersistance());
  // Without persistence the controller still stores and hands over messages in memory, and the
  // damaged group does not appear among them.
  sansPersistance->AjouterMessage(u"c", 0, 1, Message(u"en mémoire"));
  EXPECT_EQ(Textes(sansPersistance->RecupererMessages({u"c"}, 0, 1)), std::vector<String>{u"en mémoire"});

  // Uses another file, so the damaged one plays no part. Persistence counts as present, because
  // the failure comes at saving and not at reading.
  const IPtr<TControleurEtatApplication> echec =
      Creer<TControleurEtatApplication>(Creer<TPersistanceEnEchec>(Utf8VersString((FDossier.Chemin() / "autre.xcfg").string()), nullptr, u"1"));
  EXPECT_TRUE(echec->AvecPersistance());
  // The exception raised by EcrireFichier has to stop inside the controller: whoever adds a
  // message must not fail because the disk is full.
  EXPECT_NO_THROW(echec->AjouterMessage(u"c", 0, 1, Message(u"gardé")));
}

TEST_F(ControleurEtatApplication, AuxSuperAdministrateursActifs) {
  std::vector<uint32_t> superAdministrateurs;
  // The function captures the vector by reference, so the change made below is seen without
  // building another controller: the list is asked for at each sending.
  const IPtr<IControleurEtatApplication> controleur =
      Creer<TControleurEtatApplication>(Persistance(), [&] { return superAdministrateurs; });
  // With no super administrator the message is dropped, not kept for later: 255 joins the list
  // afterwards and receives "tous" alone.
  controleur->EnvoyerMessageAuxSuperAdministrateurs(u"c", Message(u"personne"));
  EXPECT_EQ(controleur->RecupererMessages({u"c"}, 0, 255), nullptr);

  superAdministrateurs = {255, 7};
  controleur->EnvoyerMessageAuxSuperAdministrateurs(u"c", Message(u"tous"));
  EXPECT_EQ(Textes(controleur->RecupererMessages({u"c"}, 0, 255)), std::vector<String>{u"tous"});
  // Each recipient has its own message, so 255 collecting first does not take it from 7.
  EXPECT_EQ(Textes(controleur->RecupererMessages({u"c"}, 0, 7)), std::vector<String>{u"tous"});

  // By default the registered user base's; without one, nobody.
  const IPtr<IControleurEtatApplication> sansBase = Creer<TControleurEtatApplication>(Persistance());
  sansBase->EnvoyerMessageAuxSuperAdministrateurs(u"c", Message(u"x"));
  EXPECT_EQ(sansBase->RecupererMessages({u"c"}, 0, 255), nullptr);
}

TEST_F(ControleurEtatApplication, LesSuperAdministrateursSontCeuxDeLaBaseUtilisateursRecensee) {
  TBaseUtilisateursDeTest base;
  // A first user removed, so that the Idents differ from the numbers.
  base.Utilisateurs->SupprimerArticles(std::vector<uint32_t>{base.CreerUtilisateur(u"Parti", {FU_SuperAdministrateur})});
  // Recipients are identified by Ident, not by the number CreerUtilisateur returns. With the first
  // user gone the two differ, so mixing them up would send the message to the wrong key.
  const uint32_t ana = base.Utilisateurs->GetIdent(base.CreerUtilisateur(u"Ana", {FU_SuperAdministrateur}));
  const uint32_t bob = base.Utilisateurs->GetIdent(base.CreerUtilisateur(u"Bob", {FU_UtilisateurBase}));
  const uint32_t cid =
      base.Utilisateurs->GetIdent(base.CreerUtilisateur(u"Cid", {FU_UtilisateurBase, FU_SuperAdministrateur}));
  // Has the super administrator flag and the deleted flag together: the second must win.
  const uint32_t eve =
      base.Utilisateurs->GetIdent(base.CreerUtilisateur(u"Eve", {FU_SuperAdministrateur, FU_Supprime}));

  // Built before the user base manager is registered, so the base has to be looked up when the
  // message is sent.
  const IPtr<IControleurEtatApplication> controleur = Creer<TControleurEtatApplication>(Persistance());
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionBaseUtilisateurs::IID},
                                                      Creer<TGestionBaseUtilisateursDeTest>(base.Base.get()));
  controleur->EnvoyerMessageAuxSuperAdministrateurs(u"c", Message(u"alerte"));
  // Removed straight after the sending, since the dictionary is shared by the process and
  // collecting does not need it.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionBaseUtilisateurs::IID);

  EXPECT_EQ(Textes(controleur->RecupererMessages({u"c"}, 0, ana)), std::vector<String>{u"alerte"});
  EXPECT_EQ(Textes(controleur->RecupererMessages({u"c"}, 0, cid)), std::vector<String>{u"alerte"});
  EXPECT_EQ(controleur->RecupererMessages({u"c"}, 0, bob), nullptr);
  EXPECT_EQ(controleur->RecupererMessages({u"c"}, 0, eve), nullptr) << "a deleted account is not active";
  EXPECT_EQ(controleur->RecupererMessages({u"c"}, 0, 1), nullptr);

  // A manager without a base instantiated lists nobody.
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionBaseUtilisateurs::IID},
                                                      Creer<TGestionBaseUtilisateursDeTest>(nullptr));
  controleur->EnvoyerMessageAuxSuperAdministrateurs(u"c", Message(u"sans base"));
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionBaseUtilisateurs::IID);
  EXPECT_EQ(controleur->RecupererMessages({u"c"}, 0, ana), nullptr);
}

}  // namespace
}  // namespace ql::test_ControleurEtatApplication

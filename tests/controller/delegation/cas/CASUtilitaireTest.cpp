/*
 * Checks how CAS answers are turned into an identifier, a name and a first name, and how failures
 * are reported. Recorded answers are loaded from the fixtures and handed to TCASUtilitaire, whose
 * errors come out twice: as a TExceptionCas with title, code and message, and as fields of the
 * journal passed by reference. The later tests check the fallback rules of the identification
 * results and the values carried by the identification requests, read through their interfaces.
 * Message texts are compared exactly, so a change of wording or punctuation fails here.
 */
#include "controller/delegation/cas/CASUtilitaire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/delegation/cas/InformationsIdentificationUtilisateurCas.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test_CASUtilitaire {
namespace {

// The code is appended straight after the full stop, without a space, so the expected texts read
// "CAS.(erreur 11a)".
constexpr char16_t kTitre[] = u"Échec de l'authentification avec CAS.";

// An answer the test suite's CAS server gave (tests/fixtures/serveur_cas.py,
// recorded under tests/fixtures/cas/).
TDocumentDOM Reponse(const std::string& ANom) {
  // Several tests use the root of the returned document within one expression. The temporary
  // document lives until the end of that expression; a node kept longer needs the document held in
  // a variable.
  return TXMLUtils::ChargerDocument(Utf8VersString((DossierFixtures() / "cas" / ANom).string()));
}

TypeParamAuthCas Parametres(bool AAttributLogin = false) {
  TypeParamAuthCas param;
  // Initialiser comes first so that the choice made on the next line is not overwritten by the
  // defaults.
  param.Initialiser();
  param.UtiliserAttributLogin = AAttributLogin;
  return param;
}

// The message and kind of the TExceptionCas AAppel raises.
template <class F>
std::pair<String, TypeErreurCAS> Erreur(F AAppel) {
  // Only TExceptionCas is caught; another exception goes through and fails the test. When nothing
  // is raised, a failure is recorded but the test continues with an empty message and a zero kind,
  // so further expectations may fail in its wake.
  try {
    static_cast<void>(AAppel());
  } catch (const TExceptionCas& e) {
    return {e.Message(), e.ErreurCas()};
  }
  ADD_FAILURE() << "no TExceptionCas";
  return {};
}

TEST(CASUtilitaire, IdentifiantDuUtilisateurCasEtDuSujetSaml) {
  // The boolean given to ExtraireIdCas tells how to read the answer: false for the CAS 2.0 form,
  // true for the SAML form. It is not deduced from the document.
  const TCASUtilitaire utilitaire(Parametres());
  TypeJournalisationEchecCASCP journal;
  EXPECT_EQ(utilitaire.ExtraireIdCas(Reponse("service-validate-succes.xml")->ElementRacine(), false, journal),
            u"jdupont");
  EXPECT_EQ(utilitaire.ExtraireIdCas(Reponse("saml-validate-jdupont.xml")->ElementRacine(), true, journal), u"jdupont");
  EXPECT_EQ(utilitaire.ExtraireNom(Reponse("saml-validate-jdupont.xml")->ElementRacine(), journal), u"Dupont");
  EXPECT_EQ(utilitaire.ExtrairePrenom(Reponse("saml-validate-jdupont.xml")->ElementRacine(), journal), u"Jeanne");

  // With the login attribute, a SAML answer gives its value.
  const TCASUtilitaire parAttribut(Parametres(true));
  // The same recorded answer gives "jdupont" from its subject and "jeanne.dupont" from its login
  // attribute, so the two sources cannot be mistaken for each other.
  EXPECT_EQ(parAttribut.ExtraireIdCas(Reponse("saml-validate-jdupont.xml")->ElementRacine(), true, journal),
            u"jeanne.dupont");
}

TEST(CASUtilitaire, SansIdentifiantLErreurEstIdentifiantSujet) {
  const TCASUtilitaire utilitaire(Parametres());
  for (const auto& [fichier, saml] : std::vector<std::pair<std::string, bool>>{
           {"service-validate-echec.xml", false}, {"saml-validate-echec.xml", true},
           // A CAS 2.0 answer read as SAML has no SAML subject.
           {"service-validate-succes.xml", true}}) {
    SCOPED_TRACE(fichier);
    TypeJournalisationEchecCASCP journal;
    const auto [message, genre] =
        Erreur([&] { return utilitaire.ExtraireIdCas(Reponse(fichier)->ElementRacine(), saml, journal); });
    EXPECT_EQ(genre, eCAS_IdentifiantSujet);
    // The exception's text is the title, the code in brackets, a line break and the reason. The
    // journal receives the reason alone, as checked below.
    EXPECT_EQ(message, String(kTitre) + u"(erreur 11a)\r\nL'identifiant CAS de l'utilisateur est introuvable");
    EXPECT_EQ(journal.CodeErreur, eCAS_IdentifiantSujet);
    EXPECT_EQ(journal.MessageErreur, u"L'identifiant CAS de l'utilisateur est introuvable");
    EXPECT_EQ(journal.GenreErreur, GEC_ConfigurationSAML);
  }
}

TEST(CASUtilitaire, LAttributLoginDemandeUneReponseSaml) {
  TypeParamAuthCas param = Parametres(true);
  // A name chosen by the test shows that the message quotes the configured attribute, here "uid",
  // and not a fixed word.
  param.NomsAttributs[aucLogin] = u"uid";
  const TCASUtilitaire utilitaire(param);
  TypeJournalisationEchecCASCP journal;
  const TDocumentDOM reponse = Reponse("service-validate-succes.xml");
  // The answer itself is a successful one. The failure comes from asking for the login attribute
  // while reading in the CAS 2.0 form, and has its own code, distinct from a missing subject.
  const auto [message, genre] =
      Erreur([&] { return utilitaire.ExtraireIdCas(reponse->ElementRacine(), false, journal); });
  EXPECT_EQ(genre, eCAS_IdentifiantSAML);
  EXPECT_EQ(journal.CodeErreur, eCAS_IdentifiantSAML);
  EXPECT_EQ(message, String(kTitre) + u"(erreur " + TTypeErreurCAS::StrCode(eCAS_IdentifiantSAML) +
                         u")\r\nL'identifiant CAS de l'utilisateur est introuvable\r\n"
                         u"Seule la méthode samlValidate permet d'obtenir l'attribut \"uid\" utilisé comme "
                         u"identifiant CAS.");
}

TEST(CASUtilitaire, LesAttributsRenvoyesQuandLAttributManque) {
  // The quoted "nom" is the attribute name set by Initialiser, as this test configures none.
  const String debut = u"Le serveur CAS doit être configuré pour renvoyer un attribut \"nom\". ";
  // The cases cover each form of the sentence: none, one, two, then lists where commas separate
  // the names and "et" precedes the last. Names are expected in the order shown, so five give
  // "mail", "uid", "sn", "cn" et "ou".
  const std::vector<std::pair<std::string, String>> cas = {
      {"saml-validate-sansattribut.xml", u"Or aucun attribut n'a été renvoyé."},
      {"saml-validate-unattribut.xml", u"Or seul l'attribut \"mail\" a été renvoyé"},
      {"saml-validate-deuxattributs.xml", u"Or les attributs renvoyés sont \"mail\" et \"uid\"."},
      {"saml-validate-troisattributs.xml", u"Or les attributs renvoyés sont \"mail\", \"uid\" et \"sn\"."},
      {"saml-validate-cinqattributs.xml",
       u"Or les attributs renvoyés sont \"mail\", \"uid\", \"sn\", \"cn\" et \"ou\"."},
  };
  const TCASUtilitaire utilitaire(Parametres());
  for (const auto& [fichier, phrase] : cas) {
    SCOPED_TRACE(fichier);
    TypeJournalisationEchecCASCP journal;
    const auto [message, genre] =
        Erreur([&] { return utilitaire.ExtraireNom(Reponse(fichier)->ElementRacine(), journal); });
    EXPECT_EQ(genre, eCAS_AttributsSAML);
    EXPECT_EQ(message, String(kTitre) + u"(erreur " + TTypeErreurCAS::StrCode(eCAS_AttributsSAML) + u")\r\n" +
                           debut + phrase);
    EXPECT_EQ(journal.MessageErreur, debut + phrase);
  }
}

// A configured attribute name is a value of the query, not a part of it.
TEST(CASUtilitaire, UnNomDAttributNeChangePasLaRequete) {
  TypeParamAuthCas param = Parametres();
  // Pasted into the query as it stands, this name would close the quoted value and add the subject
  // to the selection, and an identifier would come back as the name. Taken as a value it matches
  // no attribute, hence the missing-attribute error expected below.
  param.NomsAttributs[aucNom] = u"x\"] | //saml:NameIdentifier | //*[\"";
  TypeJournalisationEchecCASCP journal;
  const auto [message, genre] = Erreur([&] {
    return TCASUtilitaire(param).ExtraireNom(Reponse("saml-validate-jdupont.xml")->ElementRacine(), journal);
  });
  EXPECT_EQ(genre, eCAS_AttributsSAML);
}

TEST(CASUtilitaire, TitresAvecLeurCode) {
  EXPECT_EQ(TCASUtilitaire::StrTitreErreurCAS(kTitre, eCAS_serviceValidate_Message), String(kTitre) + u"(erreur 13f)");
  // A kind without a printed code keeps its brackets, empty.
  EXPECT_EQ(TCASUtilitaire::StrTitreErreurCAS(kTitre, eCAS_PersonnelVSEtDirection), String(kTitre) + u"(erreur )");
  TypeJournalisationEchecCASCP journal;
  // Set beforehand to show that creating the exception fills in the error fields and leaves the
  // rest of the journal alone.
  journal.Ident = 12;
  const TExceptionCas exception =
      TCASUtilitaire::CreerExceptionErreurCAS(kTitre, eCAS_serviceValidate_Message, u"refusé", journal);
  EXPECT_EQ(exception.Message(), String(kTitre) + u"(erreur 13f)\r\nrefusé");
  EXPECT_EQ(exception.ErreurCas(), eCAS_serviceValidate_Message);
  EXPECT_EQ(journal.MessageErreur, u"refusé");
  EXPECT_EQ(journal.Ident, 12u);
}

TEST(CASUtilitaire, GenreErreurDeChaqueGenre) {
  // Kinds not listed below stay GEC_Connexion: 5 to 10, 16, 18 to 20, 24, 30, 35 and 36.
  std::vector<TypeGenreErreurCAS> attendus(37, GEC_Connexion);
  for (int kind : {0, 1, 2, 3, 4}) attendus[kind] = GEC_ConfigurationSAML;
  for (int kind : {21, 22, 23}) attendus[kind] = GEC_Securite;
  for (int kind : {11, 12, 13, 14, 15, 17, 25, 26, 27, 28, 29, 31, 32, 33, 34}) attendus[kind] = GEC_Reconnaissance;
  // Ties the table's 37 entries to the enumeration's last value. If a kind is inserted, this stops
  // the test before the numbers below are compared with shifted kinds.
  ASSERT_EQ(static_cast<int>(eEduConnect_ErreurQuorlane), 36);
  for (int kind = 0; kind <= 36; ++kind) {
    TypeJournalisationEchecCASCP journal;
    // Starting from GEC_Securite exposes a call that leaves the field untouched: the comparison
    // then fails for every kind but 21, 22 and 23.
    journal.GenreErreur = GEC_Securite;
    static_cast<void>(
        TCASUtilitaire::CreerExceptionErreurCAS(kTitre, static_cast<TypeErreurCAS>(kind), u"m", journal));
    EXPECT_EQ(journal.GenreErreur, attendus[kind]) << kind;
    EXPECT_EQ(journal.CodeErreur, static_cast<TypeErreurCAS>(kind));
  }
}

// For the CAS result, the requested-base number is the fourth argument when it is not 0, and
// otherwise the published-base number. That one is the second argument for user kind 0 (42 here)
// and the third for kind 3 (7 below).
TEST(ResultatsIdentificationCas, LExempleQuaranteDeux) {
  const IPtr<IResultatIdentificationCas> cas =
      Creer<TResultatIdentificationCas>(0, 42, 0, 0, u"Jeanne", TypeSecretAuthentification{}, u"jdupont");
  EXPECT_EQ(cas->GetIdentUtilisateurBaseDemandee(), 42u);
  EXPECT_EQ(cas->GetIdentUtilisateurBasePubliee(), 42u);
  EXPECT_EQ(cas->GetIdentifiantCas(), u"jdupont");
  const IPtr<IResultatIdentificationSamlCas> saml =
      Creer<TResultatIdentificationSamlCas>(0, 42, 0, 0, u"Jeanne", TypeSecretAuthentification{}, true);
  // Unlike the CAS result above, this one does not fall back on 42 for the requested base: it
  // answers 0, while the published-base number is still given.
  EXPECT_EQ(saml->GetIdentUtilisateurBaseDemandee(), 0u);
  EXPECT_EQ(saml->GetIdentUtilisateurBasePubliee(), 42u);
  EXPECT_TRUE(saml->GetEchec());

  // Another user kind takes B as published-base number; C wins when given.
  const IPtr<IResultatIdentificationCas> autre =
      Creer<TResultatIdentificationCas>(3, 42, 7, 9, u"", TypeSecretAuthentification{}, u"");
  EXPECT_EQ(autre->GetIdentUtilisateurBasePubliee(), 7u);
  EXPECT_EQ(autre->GetIdentUtilisateurBaseDemandee(), 9u);
  EXPECT_EQ(Creer<TResultatIdentificationCas>(3, 42, 7, 0, u"", TypeSecretAuthentification{}, u"")
                ->GetIdentUtilisateurBaseDemandee(),
            7u);
}

TEST(InformationsIdentificationCas, CreesRemplisLusParLeursInterfaces) {
  const IPtr<IInformationsIdentificationUtilisateurCas> defi = Creer<TInformationsIdentificationUtilisateurCas>(
      TypeGenreApplicationQuorlane{}, ML_ModeEnseignant, std::vector<uint8_t>{1, 2}, std::vector<uint8_t>{3});
  // The login method is not among the arguments; the object answers ML_Standard by itself, and the
  // argument given is the login mode.
  EXPECT_EQ(defi->GetMethodeDeLogin(), ML_Standard);
  EXPECT_EQ(defi->GetModeDeLogin(), ML_ModeEnseignant);
  EXPECT_EQ(defi->GetDefi(), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(defi->GetDefiChiffre(), std::vector<uint8_t>{3});

  TDocumentDOM document = Reponse("saml-validate-jdupont.xml");
  // Taken before the call below, where the document is moved: arguments are evaluated in no fixed
  // order, so reading the root inside the same call could find the document already gone.
  const TNoeudDOM racine = document->ElementRacine();
  const IPtr<IInformationsIdentificationUtilisateurSamlCas> saml =
      Creer<TInformationsIdentificationUtilisateurSamlCas>(TypeGenreApplicationQuorlane{}, ML_ModeAdministratif,
                                                           std::move(document), racine, true, GBD_BasePubliee, u"base");
  EXPECT_EQ(saml->GetMethodeDeLogin(), ML_Standard);
  EXPECT_TRUE(saml->GetSaml());
  EXPECT_EQ(saml->GetGenreBaseDemandee(), GBD_BasePubliee);
  EXPECT_EQ(saml->GetIdentifiantBase(), u"base");
  TypeJournalisationEchecCASCP journal;
  // Reads through the node after the local document was moved away, so the object must keep the
  // document alive as long as its validation node is used.
  EXPECT_EQ(TCASUtilitaire(Parametres()).ExtraireIdCas(saml->GetValidation(), true, journal), u"jdupont");

  // The CAS pair and the WS-Federation pair are distinct interfaces.
  EXPECT_NE(IInformationsIdentificationUtilisateurSamlCas::IID, IInformationsIdentificationUtilisateurSaml::IID);
  // The identifiers are written out so that an accidental change of a published interface id fails
  // here.
  EXPECT_EQ(IInformationsIdentificationUtilisateurSaml::IID, QL_GUID("{2F4240DC-CC09-4116-ABDB-D7A653744C21}"));
  EXPECT_EQ(IResultatIdentificationSaml::IID, QL_GUID("{AFC0450B-E967-471B-B780-2A33FC1F8771}"));
  EXPECT_EQ(IResultatIdentificationSamlCas::IID, QL_GUID("{9A11E48B-78CF-44FB-BC48-94A5744BB780}"));
}

}  // namespace
}  // namespace ql::test_CASUtilitaire

/*
 * Checks how the user table is stored, read back and converted from one data version to the next.
 * Tests build the bytes of a record by hand from TUtilisateurClair, a TLayoutNet and a TVariantes,
 * wrap them with Bloc, and have a body of the chosen class load them into the table of a TBanc.
 * Lire returns the conversion errors as text, and the loaded user is then compared with the clear
 * values or written out again with Ecrire. The last tests cover the post-read converter, which
 * needs a user service attached to the base beforehand, and the choice of body class, enciphering
 * and converter by data version.
 */
#include "controller/baseutilisateurs/fichier/NetUtilisateur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "data/netbase/CommandesArticlesNetXi.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_NetUtilisateur {
namespace {

using TOctets = std::vector<uint8_t>;

// Stored bytes written out by hand: little-endian integers, texts as a
// 32-bit byte count and their UTF-8 bytes, byte arrays as a 32-bit length
// and their bytes.
struct TOctetsNet {
  TOctets Octets;

  // Appends the value's bytes as they lie in memory, so the width written is that of T and the
  // order is that of the host. The little-endian expectation therefore holds on a little-endian
  // machine. The wrappers below fix T, so that a plain int literal does not write four bytes where
  // one is meant.
  template <class T>
  TOctetsNet& Valeur(T AValeur) {
    const auto* debut = reinterpret_cast<const uint8_t*>(&AValeur);
    Octets.insert(Octets.end(), debut, debut + sizeof(T));
    return *this;
  }
  TOctetsNet& U8(uint8_t AValeur) { return Valeur(AValeur); }
  TOctetsNet& U32(uint32_t AValeur) { return Valeur(AValeur); }
  TOctetsNet& Date(double AValeur) { return Valeur(AValeur); }
  // An empty array still writes its length, four zero bytes. That is how an absent address is
  // stored.
  TOctetsNet& Tableau(const TOctets& AValeur) {
    U32(static_cast<uint32_t>(AValeur.size()));
    Octets.insert(Octets.end(), AValeur.begin(), AValeur.end());
    return *this;
  }
  // The count is in bytes, not characters: "Éric" has four characters but is stored with length 5,
  // since É takes two bytes in UTF-8.
  TOctetsNet& Texte(StringView AValeur) {
    const std::string utf8 = StringVersUtf8(AValeur);
    return Tableau(TOctets(utf8.begin(), utf8.end()));
  }
  // An obfuscated value: its block, then its options as a 16-bit set.
  TOctetsNet& Offusquee(const TypeValeurOffusquee& AValeur) {
    Tableau(AValeur.ValeurOffusquee);
    return Valeur(CodeProtocoleModeComparaison(AValeur.ModeComparaison));
  }
};

// The clear values of the user every stored record of these tests holds.
struct TUtilisateurClair {
  // The tests that give a block counter by hand use 9, above this ident and above the 8 that one
  // test patches in.
  uint32_t Ident = 7;
  String Civilite = u"M.";
  String Nom = u"Durand";
  String Prenom = u"Éric";
  String Login = u"edurand";
  String MotDePasse = u"Secret-42";
  // The four address lines, then the postal code, in stored order. The third is empty on purpose,
  // so that each record also exercises a field without a value.
  String Adresses[5] = {u"1 rue des Lilas", u"Bât. B", u"", u"Cedex", u"35000"};
  uint32_t Ville = 0;
  String Email = u"eric.durand@exemple.fr";
  // Two pairs, fixed line then mobile, each a dialling code followed by a number.
  String Telephones[4] = {u"33", u"0299000000", u"33", u"0612345678"};
  String MotDePasseCertificat = u"Cert-1";
  double DateCertificat = 45000.5;
};

// What sets a stored layout apart: the features of the record and the
// cipher each enciphered field was stored with (0 normal, 1 sensitive).
enum TypeDoubleAuthentificationNet { DAN_Aucune, DAN_AvantPINTemporaire, DAN_Courante };
// The defaults describe the current layout, so an older one is stated as its differences from it.
struct TLayoutNet {
  // It also removes the characteristics byte, whatever Caracteristiques says, and adds a separate
  // potential administrator byte after the secret.
  bool GenreAncien = false;     // old kind and texts in clear
  bool SecretAncien = false;    // login and whole password
  bool Caracteristiques = true;
  // DAN_Courante ends the two-factor part with one more byte, the temporary flag, than
  // DAN_AvantPINTemporaire. DAN_Aucune leaves the whole part out.
  TypeDoubleAuthentificationNet DoubleAuthentification = DAN_Courante;
  // Adds a 32-bit value between the telephones and the authorisation byte. A reader that did not
  // skip it would take the rest of the record four bytes too early.
  bool IdentO365 = false;
  TypeSensibiliteDonnees SensibiliteDouble = SD_Sensible;
  TypeSensibiliteDonnees SensibiliteEmail = SD_Sensible;
  TypeSensibiliteDonnees SensibiliteTelephones = SD_Sensible;
};

// What one record varies.
struct TVariantes {
  uint8_t Genre = OGU_Standard;  // the old kind, or the functions byte
  bool AdminPotentiel = false;
  uint8_t Caracteristiques = 0;
  String Login = u"edurand";
  uint32_t Ville = 0;
  // The two-factor alea as stored; empty: enciphered from "Alea-2FA".
  TOctets AleaDouble;
  // The stored ordinals of the password's status (-1: the secret's) and of
  // the two-factor mode.
  int Statut = -1;
  uint8_t ModeDouble = MGDA_SaisieCodePIN;
};
// Sets the four leading members only. The city, the two-factor alea, the password status and the
// mode keep their defaults, which give a record that converts.
TVariantes Variantes(uint8_t AGenre, bool AAdminPotentiel = false, uint8_t ACaracteristiques = 0,
                     String ALogin = u"edurand") {
  TVariantes variantes;
  variantes.Genre = AGenre;
  variantes.AdminPotentiel = AAdminPotentiel;
  variantes.Caracteristiques = ACaracteristiques;
  variantes.Login = std::move(ALogin);
  return variantes;
}

// The base whose table the body reads into, its provider as the file's.
struct TBanc {
  // Each instantiation has the same signature, so the layout test can keep them in its table as
  // member function pointers. The body receives raw pointers to the base and its table, so the
  // bench has to outlive it; the tests declare the bench first.
  template <class TCorps>
  TObjetPossede<TNetXi> Corps() {
    return CreerPossede<TCorps>(nullptr, Base.Base.get(), Base.Utilisateurs, String(u"Utilisateur"), nullptr,
                                std::vector<uint32_t>{}, 148, false,
                                TypeInfosArticle{Fournisseur(), false, SD_Normale});
  }
  IPtr<IFournisseurChiffreurs> Fournisseur() {
    return IPtr<IFournisseurChiffreurs>(&Base.Utilisateurs->GetFournisseurChiffreurs());
  }
  // Both the records built here and the checks on what was read go through the table's own
  // ciphers, so the two sides agree on them.
  IChiffreur& Chiffreur(TypeSensibiliteDonnees ASensibilite) {
    return *Base.Utilisateurs->GetChiffreur(ASensibilite);
  }
  TOctets Chiffrer(StringView ATexte, TypeSensibiliteDonnees ASensibilite) {
    return ChiffrerTexte(ATexte, Chiffreur(ASensibilite));
  }
  // The clear text of a value, or "<illisible>" when the cipher of that
  // sensitivity cannot decipher it.
  String Clair(const TOctets& AValeur, TypeSensibiliteDonnees ASensibilite) {
    // Turning the failure into a text makes a value under the wrong cipher an ordinary mismatch in
    // a comparison. It also lets a test assert that a value is not enciphered with a given
    // sensitivity.
    try {
      return DechiffrerTexte(AValeur, Chiffreur(ASensibilite));
    } catch (const Exception&) {
      return u"<illisible>";
    }
  }

  TBaseUtilisateursDeTest Base;
};

// One stored record of ALayout.
TOctets Enregistrement(TBanc& ABanc, const TLayoutNet& ALayout, const TVariantes& AVariantes) {
  // The order of the writes is the layout itself: nothing in the bytes names a field, so a block
  // moved or omitted shifts everything behind it. The flags of ALayout decide which parts exist
  // and under which cipher; AVariantes changes only values.
  const TUtilisateurClair u;
  TOctetsNet o;
  o.U32(u.Ident).U8(AVariantes.Genre);
  if (ALayout.Caracteristiques && !ALayout.GenreAncien) o.U8(AVariantes.Caracteristiques);
  o.Texte(u.Civilite).Texte(u.Nom).Texte(u.Prenom);
  if (ALayout.SecretAncien) {
    o.Offusquee(TypeLoginOffusque(AVariantes.Login)).Offusquee(TypeMotDePasseOffusque(u.MotDePasse));
    o.U8(0).U8(0).U8(1);  // MasquerMdP, MDPTemporaire, MDPModifiable
  } else {
    // The secret is produced by the type itself, login first and then password, as for a newly
    // created user, and its parts are then copied out. The digest thus matches the password that
    // VerifierUtilisateur tries later.
    TypeSecretAuthentification secret;
    secret.SurNouvelUtilisateur(TypeLoginOffusque(AVariantes.Login));
    secret.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u.MotDePasse));
    // Braces make both branches an int before the narrowing to one byte. An ordinal beyond the
    // enumeration, as the test on ordinals passes, is written as it is.
    o.U8(static_cast<uint8_t>(AVariantes.Statut < 0 ? int{secret.StatutMDP_} : AVariantes.Statut));
    o.Offusquee(secret.EmpreinteNumerique_).Offusquee(secret.Alea_).Date(secret.DateModif_);
    o.Offusquee(secret.MotDePasseInitial_).Offusquee(secret.Login);
  }
  // Later layouts have no such byte because the functions set carries the information: a standard
  // potential administrator, kind plus 1 here, reads back as functions 5, that is 1 + 4.
  if (ALayout.GenreAncien) o.U8(AVariantes.AdminPotentiel ? 1 : 0);
  if (ALayout.DoubleAuthentification != DAN_Aucune) {
    // Mode, alea, PIN digest, date, then the temporary flag where the layout has it. AleaDouble
    // replaces the alea as raw bytes, which lets a test store one that no cipher accepts.
    o.U8(AVariantes.ModeDouble);
    o.Tableau(AVariantes.AleaDouble.empty() ? ABanc.Chiffrer(u"Alea-2FA", ALayout.SensibiliteDouble)
                                            : AVariantes.AleaDouble);
    o.Tableau(ABanc.Chiffrer(u"EMPREINTE", ALayout.SensibiliteDouble)).Date(44000.25);
    if (ALayout.DoubleAuthentification == DAN_Courante) o.U8(1);
  }
  // An empty address is stored with length zero, not as an enciphered empty text, so it reads back
  // as an empty value.
  for (const String& adresse : u.Adresses) {
    if (ALayout.GenreAncien)
      o.Texte(adresse);
    else
      o.Tableau(adresse.empty() ? TOctets() : ABanc.Chiffrer(adresse, SD_Normale));
  }
  // Three place references, of which only the city varies. The other two stay at zero, meaning
  // none, so a reported reference error can come only from the city.
  o.U32(AVariantes.Ville).U32(0).U32(0);
  if (ALayout.GenreAncien) {
    o.Texte(u.Email);
    for (const String& partie : u.Telephones) o.Texte(partie);
  } else {
    o.Tableau(ABanc.Chiffrer(u.Email, ALayout.SensibiliteEmail));
    for (const String& partie : u.Telephones) o.Tableau(ABanc.Chiffrer(partie, ALayout.SensibiliteTelephones));
  }
  if (ALayout.IdentO365) o.U32(12345);
  // The closing part is common to every layout built here: the authorisation, the certificate's
  // password and its date.
  o.U8(1).Offusquee(TypeMotDePasseOffusque(u.MotDePasseCertificat)).Date(u.DateCertificat);
  return o.Octets;
}

// A body's stored block: the ident counter, the record count, then each
// record behind its marker.
TOctets Bloc(uint32_t ACompteur, const std::vector<TOctets>& AEnregistrements) {
  // The count comes from the vector, so block and count agree by construction. Malformed input is
  // made by altering a record before it is passed in.
  TOctetsNet o;
  o.U32(ACompteur).U32(static_cast<uint32_t>(AEnregistrements.size()));
  for (const TOctets& enregistrement : AEnregistrements) {
    o.U32(static_cast<uint32_t>(kMarqueArticleEcrit));
    o.Octets.insert(o.Octets.end(), enregistrement.begin(), enregistrement.end());
  }
  return o.Octets;
}

// Returns the bytes of the whole body, counter and count included, which is why the results can be
// compared directly with Bloc.
TOctets Ecrire(TNetXi& ACorps) {
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte;
  TFormateurBinaireLocal formateur(flux, contexte);
  ACorps.Serialiser(formateur, TFSTout::Classe());
  return flux.Bytes();
}

// Every error text the read gathered, one per line; empty without one.
String Lire(TNetXi& ACorps, const TOctets& AOctets) {
  // Only the exception that gathers conversion errors is turned into text. Others, such as a read
  // past the end or a refused table, go through to the caller, and the tests expecting a throw
  // depend on that.
  TFluxLectureOctets flux(AOctets);
  const IPtr<IContexteSerialisation> contexte;
  TFormateurBinaireLocal formateur(flux, contexte);
  try {
    ACorps.Deserialiser(formateur, TFSTout::Classe());
  } catch (EExceptionDeserializationNetDonnee& e) {
    return TexteResultatComplet(e.GetResultat(), false, u"\n");
  }
  // Without an error the block must be consumed to its last byte. This catches a layout that reads
  // too little even when the fields checked afterwards happen to be right.
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  return String();
}

// Checks that AUtilisateur holds the clear values of TUtilisateurClair, each
// enciphered text under the table's cipher of its current sensitivity.
void VerifierUtilisateur(TBanc& ABanc, const TypeUtilisateur& AUtilisateur) {
  // The e-mail and telephones are deciphered as sensitive whatever the record was stored with. For
  // the older layouts this proves that the read enciphered them again, since a value left under
  // the normal cipher would give "<illisible>".
  const TUtilisateurClair u;
  EXPECT_EQ(AUtilisateur.Ident, u.Ident);
  EXPECT_EQ(AUtilisateur.Civilite, u.Civilite);
  EXPECT_EQ(AUtilisateur.Nom, u.Nom);
  EXPECT_EQ(AUtilisateur.Prenom, u.Prenom);
  EXPECT_EQ(AUtilisateur.SecretAuthentification.Login.GetValeur(), u.Login);
  EXPECT_TRUE(AUtilisateur.SecretAuthentification.VerifierMotDePasse(StringView(u.MotDePasse)));
  const TypeChaineChiffree* adresses[] = {&AUtilisateur.Adresse1, &AUtilisateur.Adresse2, &AUtilisateur.Adresse3,
                                          &AUtilisateur.Adresse4, &AUtilisateur.CodePostal};
  for (size_t i = 0; i < 5; ++i) {
    // An empty address is compared as an empty text without calling the cipher, as there is no
    // block to decipher.
    EXPECT_EQ(adresses[i]->IsEmpty() ? String() : ABanc.Clair(adresses[i]->ValeurChiffree(), SD_Normale),
              u.Adresses[i])
        << i;
  }
  EXPECT_EQ(ABanc.Clair(AUtilisateur.Email.ValeurChiffree(), SD_Sensible), u.Email);
  const TypeChaineChiffreeSensible* telephones[] = {
      &AUtilisateur.TelephoneFixe.Indicatif(), &AUtilisateur.TelephoneFixe.Numero(),
      &AUtilisateur.TelephonePortable.Indicatif(), &AUtilisateur.TelephonePortable.Numero()};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(ABanc.Clair(telephones[i]->ValeurChiffree(), SD_Sensible), u.Telephones[i]) << i;
  EXPECT_TRUE(AUtilisateur.AutorisationAccesConsoleHebergement);
  EXPECT_EQ(AUtilisateur.MotDePasseTelechargementCertificat.GetValeur(), u.MotDePasseCertificat);
  EXPECT_EQ(AUtilisateur.DateGenerationMotDePasseTelechargementCertificat, u.DateCertificat);
  // The record built above has no byte for this member; a user that has just been loaded is
  // expected to have it set.
  EXPECT_TRUE(AUtilisateur.Synchronise);
}

// The size check does not stop the test, because a fatal assertion cannot be used in a function
// that returns a value. An empty table therefore yields a default user, and the comparisons that
// follow fail instead of indexing an empty list.
TypeUtilisateur SeulUtilisateur(TBanc& ABanc) {
  const std::vector<uint32_t> numeros = ABanc.Base.Utilisateurs->ListerNumerosParIdent();
  EXPECT_EQ(numeros.size(), 1u);
  return numeros.empty() ? TypeUtilisateur() : ABanc.Base.Utilisateurs->GetArticle(numeros[0]);
}

// ---- The current layout

TEST(NetUtilisateur, ARecordIsWrittenAsTheCurrentLayoutAndReadBackWhole) {
  TBanc banc;
  const TObjetPossede<TNetXi> corps = banc.Corps<TNetUtilisateur>();
  // Two cities are created so that the one used has Ident 2. The user holds the table's number for
  // the city while the file holds its Ident, and the expected bytes below contain that 2.
  banc.Base.Villes->CreerArticle(TypeVilleBU{0, u"Rennes"});
  const uint32_t brest = banc.Base.Villes->CreerArticle(TypeVilleBU{0, u"Brest"});
  const TUtilisateurClair u;
  IFournisseurChiffreurs& f = *banc.Fournisseur();
  TypeUtilisateur utilisateur;
  utilisateur.Ident = u.Ident;
  // These three functions give the bits 0, 2 and 3, written as the byte 0x0D.
  utilisateur.FonctionsUtilisateur = {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_Enseignant};
  utilisateur.CaracteristiquesUtilisateur = {CU_ConnexionInterdite};
  utilisateur.Civilite = u.Civilite;
  utilisateur.Nom = u.Nom;
  utilisateur.Prenom = u.Prenom;
  utilisateur.SecretAuthentification.SurNouvelUtilisateur(TypeLoginOffusque(u.Login));
  utilisateur.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u.MotDePasse));
  utilisateur.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"2468"), f, true);
  utilisateur.Adresse1 = ChiffrerChaine(u.Adresses[0], f);
  utilisateur.Adresse2 = ChiffrerChaine(u.Adresses[1], f);
  // Adresse3 is left unset on purpose; the expected bytes have an empty array in its place.
  utilisateur.Adresse4 = ChiffrerChaine(u.Adresses[3], f);
  utilisateur.CodePostal = ChiffrerChaine(u.Adresses[4], f);
  utilisateur.NumeroVille = brest;
  utilisateur.Email = ChiffrerChaineSensible(u.Email, f);
  utilisateur.TelephoneFixe = TypeTelephoneChiffre::CreateDepuisTypeTelephone(TypeTelephone(u"33", u"0299000000"), f);
  utilisateur.TelephonePortable =
      TypeTelephoneChiffre::CreateDepuisTypeTelephone(TypeTelephone(u"33", u"0612345678"), f);
  utilisateur.AutorisationAccesConsoleHebergement = true;
  utilisateur.MotDePasseTelechargementCertificat = TypeMotDePasseOffusque(u.MotDePasseCertificat);
  utilisateur.DateGenerationMotDePasseTelechargementCertificat = u.DateCertificat;
  banc.Base.Utilisateurs->CreerArticle(utilisateur);
  // The expected bytes are taken from the article as the table returns it, which covers the ident,
  // the dates and the enciphered blocks, so the comparison bears on order and encoding alone.
  const TypeUtilisateur cree = SeulUtilisateur(banc);

  // Ident, functions 0b1101, characteristics 1, the texts, the secret, the
  // two-factor record, the five addresses, the places (Brest is Ident 2),
  // the e-mail, the four telephone parts, the authorisation, the
  // certificate's password and its date.
  const TypeSecretAuthentification& secret = cree.SecretAuthentification;
  const TypeGestionDoubleAuthentification& deuxFacteurs = cree.GestionDoubleAuthentification;
  TOctetsNet attendu;
  attendu.U32(cree.Ident).U8(0x0D).U8(0x01).Texte(u.Civilite).Texte(u.Nom).Texte(u.Prenom);
  attendu.U8(SMDP_Initial).Offusquee(secret.EmpreinteNumerique_).Offusquee(secret.Alea_).Date(secret.DateModif_);
  attendu.Offusquee(secret.MotDePasseInitial_).Offusquee(secret.Login);
  attendu.U8(MGDA_SaisieCodePIN).Tableau(deuxFacteurs.Alea_.ValeurChiffree());
  attendu.Tableau(deuxFacteurs.EmpreinteCodePIN.ValeurChiffree()).Date(deuxFacteurs.DateModif_).U8(1);
  attendu.Tableau(cree.Adresse1.ValeurChiffree()).Tableau(cree.Adresse2.ValeurChiffree()).Tableau({});
  attendu.Tableau(cree.Adresse4.ValeurChiffree()).Tableau(cree.CodePostal.ValeurChiffree());
  attendu.U32(2).U32(0).U32(0).Tableau(cree.Email.ValeurChiffree());
  attendu.Tableau(cree.TelephoneFixe.Indicatif().ValeurChiffree());
  attendu.Tableau(cree.TelephoneFixe.Numero().ValeurChiffree());
  attendu.Tableau(cree.TelephonePortable.Indicatif().ValeurChiffree());
  attendu.Tableau(cree.TelephonePortable.Numero().ValeurChiffree());
  attendu.U8(1).Offusquee(cree.MotDePasseTelechargementCertificat).Date(u.DateCertificat);
  const TOctets octets = Ecrire(*corps);
  EXPECT_EQ(octets, Bloc(banc.Base.Utilisateurs->GetCompteurIdent(), {attendu.Octets}));
  // A journalled command's article is its Ident then the same record, each
  // time (the command's record emptied in between), and reads back whole.
  TOctetsNet article;
  // The ident appears twice in a row, once for the article and once as the first field of the
  // record. The article is thus four bytes longer than the record stored in the table's block.
  article.U32(cree.Ident);
  article.Octets.insert(article.Octets.end(), attendu.Octets.begin(), attendu.Octets.end());
  const uint32_t numero = banc.Base.Utilisateurs->ChercherNumeroParIdent(cree.Ident);
  for (int fois = 0; fois < 2; ++fois) {
    TMemoryStream flux;
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    TArticleNetXiSerialise(corps.get(), numero).Ecrire(formateur);
    EXPECT_EQ(flux.Bytes(), article.Octets) << fois;
    // The same formatter reads what it has just written, so the stream has to go back to its start
    // first.
    flux.SetPosition(0);
    TArticleNetXiSerialise relu(corps.get());
    relu.Lire(formateur);
    EXPECT_EQ(relu.GetIdent(), cree.Ident);
    EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  }

  // Read back into a base with the same places, the record is the same.
  TBanc relu;
  relu.Base.Villes->CreerArticle(TypeVilleBU{0, u"Rennes"});
  relu.Base.Villes->CreerArticle(TypeVilleBU{0, u"Brest"});
  const TObjetPossede<TNetXi> lecteur = relu.Corps<TNetUtilisateur>();
  EXPECT_EQ(Lire(*lecteur, octets), String());
  const TypeUtilisateur lu = SeulUtilisateur(relu);
  EXPECT_EQ(lu.FonctionsUtilisateur, cree.FonctionsUtilisateur);
  EXPECT_EQ(lu.CaracteristiquesUtilisateur, cree.CaracteristiquesUtilisateur);
  // The number is looked up again in the second base, because the file carries only the Ident and
  // the number belongs to the table that loaded it.
  EXPECT_EQ(lu.NumeroVille, relu.Base.Villes->ChercherNumeroParIdent(2));
  EXPECT_EQ(lu.SecretAuthentification.GetDefinitionMotDePasse(), secret.GetDefinitionMotDePasse());
  EXPECT_TRUE(lu.SecretAuthentification.Login.MemeValeurQue(secret.Login));
  EXPECT_EQ(lu.SecretAuthentification.Login.ModeComparaison, secret.Login.ModeComparaison);
  EXPECT_TRUE(lu.Synchronise);
  // Writing the loaded table again must give the same bytes, which covers the counter and the
  // enciphered blocks as well as the fields compared above.
  EXPECT_EQ(Ecrire(*lecteur), octets);
}

// ---- The older layouts

TEST(NetUtilisateur, EachOlderLayoutIsReadWithItsConversions) {
  // Each layout is derived from a newer one by changing what differs, and its name matches the
  // suffix of the class that reads it.
  const TLayoutNet courant;
  TLayoutNet avant_8_0_12 = courant;
  avant_8_0_12.SensibiliteTelephones = SD_Normale;
  TLayoutNet avant_8_0_11 = avant_8_0_12;
  avant_8_0_11.SensibiliteEmail = SD_Normale;
  TLayoutNet avant_8_0_10 = avant_8_0_11;
  avant_8_0_10.SensibiliteDouble = SD_Normale;
  TLayoutNet avant_8_0_5 = avant_8_0_10;
  avant_8_0_5.DoubleAuthentification = DAN_AvantPINTemporaire;
  TLayoutNet avant_8_0_4 = avant_8_0_5;
  avant_8_0_4.IdentO365 = true;
  // Starts from avant_8_0_10 and not from avant_8_0_4, because this layout does have the temporary
  // flag that the two in between lack. Chaining it to its neighbour would drop one byte from the
  // two-factor part and shift the rest.
  TLayoutNet avant_8_0_2 = avant_8_0_10;
  avant_8_0_2.Caracteristiques = false;
  avant_8_0_2.IdentO365 = true;
  TLayoutNet avant_8_0_0 = avant_8_0_2;
  avant_8_0_0.DoubleAuthentification = DAN_Aucune;
  TLayoutNet avant_7_0_1 = avant_8_0_0;
  avant_7_0_1.GenreAncien = true;
  TLayoutNet avant_6_0_1 = avant_7_0_1;
  avant_6_0_1.SecretAncien = true;

  using TFabrique = TObjetPossede<TNetXi> (TBanc::*)();
  struct TCas {
    const char* Nom;
    TFabrique Corps;
    TLayoutNet Layout;
    TVariantes Variantes;
    uint8_t Fonctions;
    uint8_t Caracteristiques;
    // The two-factor record's mode and temporary flag once read.
    TypeModeGestionDoubleAuthentification Mode;
    bool Temporaire;
  };
  const uint8_t fonctions = 0x0D;
  // Functions that are not simply copied show the conversions. Before 8.0.0 the exact login "SPR"
  // adds 0x80, so 0x01 becomes 0x81, while "spr" does not, nor does "SPR" in the 8.0.0 layout. An
  // old super-administrator becomes 195, and 199 with the potential administrator's 4. Where no
  // temporary flag is stored it reads as false, and without a two-factor part the mode is "not yet
  // chosen".
  const TCas cas[] = {
      {"8.0.12 and later", &TBanc::Corps<TNetUtilisateur>, courant, Variantes(fonctions, false, 1), fonctions, 1,
       MGDA_SaisieCodePIN, true},
      {"8.0.11", &TBanc::Corps<TNetUtilisateurAvant_8_0_12>, avant_8_0_12, Variantes(fonctions, false, 1), fonctions, 1,
       MGDA_SaisieCodePIN, true},
      {"8.0.10", &TBanc::Corps<TNetUtilisateurAvant_8_0_11>, avant_8_0_11, Variantes(fonctions, false, 1), fonctions, 1,
       MGDA_SaisieCodePIN, true},
      {"8.0.5", &TBanc::Corps<TNetUtilisateurAvant_8_0_10>, avant_8_0_10, Variantes(fonctions, false, 1), fonctions, 1,
       MGDA_SaisieCodePIN, true},
      {"8.0.4", &TBanc::Corps<TNetUtilisateurAvant_8_0_5>, avant_8_0_5, Variantes(fonctions, false, 1), fonctions, 1,
       MGDA_SaisieCodePIN, false},
      {"8.0.3", &TBanc::Corps<TNetUtilisateurAvant_8_0_4>, avant_8_0_4, Variantes(fonctions, false, 1), fonctions, 1,
       MGDA_SaisieCodePIN, false},
      {"8.0.0", &TBanc::Corps<TNetUtilisateurAvant_8_0_2>, avant_8_0_2, Variantes(fonctions), fonctions, 0,
       MGDA_SaisieCodePIN, true},
      {"8.0.0, login SPR", &TBanc::Corps<TNetUtilisateurAvant_8_0_2>, avant_8_0_2, Variantes(1, false, 0, u"SPR"),
       0x01, 0, MGDA_SaisieCodePIN, true},
      {"7.0.1", &TBanc::Corps<TNetUtilisateurAvant_8_0_0>, avant_8_0_0, Variantes(fonctions), fonctions, 0,
       MGDA_PasEncoreChoisi, false},
      {"7.0.1, login SPR", &TBanc::Corps<TNetUtilisateurAvant_8_0_0>, avant_8_0_0, Variantes(1, false, 0, u"SPR"),
       0x81, 0, MGDA_PasEncoreChoisi, false},
      {"7.0.1, login spr", &TBanc::Corps<TNetUtilisateurAvant_8_0_0>, avant_8_0_0, Variantes(1, false, 0, u"spr"),
       0x01, 0, MGDA_PasEncoreChoisi, false},
      {"6.0.1, standard", &TBanc::Corps<TNetUtilisateurAvant_7_0_1>, avant_7_0_1, Variantes(OGU_Standard), 1, 0,
       MGDA_PasEncoreChoisi, false},
      {"6.0.1, standard potential administrator", &TBanc::Corps<TNetUtilisateurAvant_7_0_1>, avant_7_0_1,
       Variantes(OGU_Standard, true), 5, 0, MGDA_PasEncoreChoisi, false},
      {"6.0.1, super-administrator", &TBanc::Corps<TNetUtilisateurAvant_7_0_1>, avant_7_0_1,
       Variantes(OGU_SuperAdministrateur), 195, 0, MGDA_PasEncoreChoisi, false},
      {"6.0.0, super-administrator, potential administrator", &TBanc::Corps<TNetUtilisateurAvant_6_0_1>, avant_6_0_1,
       Variantes(OGU_SuperAdministrateur, true), 199, 0, MGDA_PasEncoreChoisi, false},
      {"6.0.0, standard potential administrator", &TBanc::Corps<TNetUtilisateurAvant_6_0_1>, avant_6_0_1,
       Variantes(OGU_Standard, true), 5, 0, MGDA_PasEncoreChoisi, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBanc banc;
    // Calls the stored member function on this case's own bench, so no user or ident carries over
    // from one case to the next.
    const TObjetPossede<TNetXi> corps = (banc.*c.Corps)();
    EXPECT_EQ(Lire(*corps, Bloc(9, {Enregistrement(banc, c.Layout, c.Variantes)})), String());
    const TypeUtilisateur lu = SeulUtilisateur(banc);
    EXPECT_EQ(lu.FonctionsUtilisateur.Bits, c.Fonctions);
    EXPECT_EQ(lu.CaracteristiquesUtilisateur.Bits, c.Caracteristiques);
    EXPECT_EQ(lu.GestionDoubleAuthentification.Mode, c.Mode);
    EXPECT_EQ(lu.GestionDoubleAuthentification.Temporaire_, c.Temporaire);
    if (c.Mode == MGDA_SaisieCodePIN) {
      // Deciphered as sensitive even for layouts that stored it under the normal cipher, so the
      // two-factor values must also have been enciphered again.
      EXPECT_EQ(banc.Clair(lu.GestionDoubleAuthentification.Alea_.ValeurChiffree(), SD_Sensible), u"Alea-2FA");
      EXPECT_EQ(lu.GestionDoubleAuthentification.DateModif_, 44000.25);
    } else {
      EXPECT_TRUE(lu.GestionDoubleAuthentification.Alea_.IsEmpty());
    }
    // The full comparison expects the login of TUtilisateurClair, so the cases with another login
    // check that login alone.
    if (c.Variantes.Login == u"edurand") {
      VerifierUtilisateur(banc, lu);
    } else {
      EXPECT_EQ(lu.SecretAuthentification.Login.GetValeur(), c.Variantes.Login);
    }
    if (c.Layout.SecretAncien) {
      // Converted from the whole password: the alea is a digest, 32 digits.
      EXPECT_EQ(lu.SecretAuthentification.GetAlea().GetValeur().size(), 32u);
      EXPECT_EQ(lu.SecretAuthentification.StatutMDP_, SMDP_Initial);
    }
  }
}

TEST(NetUtilisateur, AnOldKindNoLongerLoadedLeavesTheRecordOutWithoutAnError) {
  // The same features as the 6.0.0 layout of the previous test, which is what the body class used
  // below expects.
  TLayoutNet layout;
  layout.GenreAncien = true;
  layout.SecretAncien = true;
  layout.Caracteristiques = false;
  layout.DoubleAuthentification = DAN_Aucune;
  layout.IdentO365 = true;
  // The raw ordinal 200 must be treated like the three named kinds: the record is left out and no
  // error is reported.
  for (const uint8_t genre : {uint8_t{OGU_Invite}, uint8_t{OGU_ENT}, uint8_t{OGU_SSO}, uint8_t{200}}) {
    SCOPED_TRACE(genre);
    TBanc banc;
    const TObjetPossede<TNetXi> corps = banc.Corps<TNetUtilisateurAvant_6_0_1>();
    TVariantes autre;
    autre.Login = u"autre";
    TOctets second = Enregistrement(banc, layout, autre);
    // The ident is little-endian and below 256, so changing its first byte turns 7 into 8.
    second[0] = 8;  // Ident 8
    TVariantes ignore;
    ignore.Genre = genre;
    // The valid record comes second on purpose. It can be read only if the ignored one was
    // consumed to its end, so leaving a record out must not mean stopping in the middle of it.
    EXPECT_EQ(Lire(*corps, Bloc(9, {Enregistrement(banc, layout, ignore), second})), String());
    const std::vector<uint32_t> numeros = banc.Base.Utilisateurs->ListerNumerosParIdent();
    ASSERT_EQ(numeros.size(), 1u);
    EXPECT_EQ(banc.Base.Utilisateurs->GetArticle(numeros[0]).Ident, 8u);
  }
}

TEST(NetUtilisateur, ACityReferenceOfZeroIsNoneAndAnUnknownOneIsAConversionErrorNamingTheTableAndTheIdent) {
  struct TCas {
    uint32_t Ville;
    const char16_t* Erreur;  // nullptr: none
    bool Rennes;
  };
  // The base holds a single city, created first, which Ident 1 designates. Zero must not be looked
  // up at all, and 99 matches nothing.
  const TCas cas[] = {
      {0, nullptr, false},
      {1, nullptr, true},
      {99, u"Article inexistant TXiVilleBU - IDENT = 99", false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Ville);
    TBanc banc;
    const uint32_t rennes = banc.Base.Villes->CreerArticle(TypeVilleBU{0, u"Rennes"});
    const TObjetPossede<TNetXi> corps = banc.Corps<TNetUtilisateur>();
    TVariantes variantes;
    variantes.Genre = 1;
    variantes.Ville = c.Ville;
    const String erreurs = Lire(*corps, Bloc(9, {Enregistrement(banc, TLayoutNet(), variantes)}));
    if (c.Erreur == nullptr) {
      EXPECT_EQ(erreurs, String());
    } else {
      EXPECT_NE(erreurs.find(u"Erreur conversion désérialisation TXiUtilisateur"), String::npos)
          << StringVersUtf8(erreurs);
      EXPECT_NE(erreurs.find(c.Erreur), String::npos) << StringVersUtf8(erreurs);
      // The first and last occurrences coincide, so the word appears exactly once: the bad
      // reference is reported a single time, and the two zero references beside it add nothing.
      EXPECT_EQ(erreurs.find(u"IDENT"), erreurs.rfind(u"IDENT"));
    }
    // The record is kept whatever its city.
    EXPECT_EQ(SeulUtilisateur(banc).NumeroVille, c.Rennes ? rennes : 0u);
  }
}

TEST(NetUtilisateur, The8_0_11TelephonePartsAreWrittenBackEncipheredAsSensitiveData) {
  TLayoutNet avant_8_0_12;
  avant_8_0_12.SensibiliteTelephones = SD_Normale;
  TBanc banc;
  const TObjetPossede<TNetXi> ancien = banc.Corps<TNetUtilisateurAvant_8_0_12>();
  TVariantes variantes;
  variantes.Genre = 1;
  EXPECT_EQ(Lire(*ancien, Bloc(9, {Enregistrement(banc, avant_8_0_12, variantes)})), String());
  // A current body writes the table that the older body filled, so the conversion goes through the
  // users in memory and not from bytes to bytes.
  const TOctets reecrit = Ecrire(*banc.Corps<TNetUtilisateur>());

  // Written in the current layout: the bytes a current file of the same
  // user holds, whose telephone parts a current reader takes as sensitive.
  const TypeUtilisateur lu = SeulUtilisateur(banc);
  TBanc relu;
  // Built by hand because Corps would give the provider of relu. Here the table is that of the
  // second base, while the provider is that of the bench whose ciphers produced the bytes.
  const TObjetPossede<TNetXi> lecteur = CreerPossede<TNetUtilisateur>(
      nullptr, relu.Base.Base.get(), relu.Base.Utilisateurs, String(u"Utilisateur"), nullptr, std::vector<uint32_t>{},
      148, false, TypeInfosArticle{banc.Fournisseur(), false, SD_Normale});
  EXPECT_EQ(Lire(*lecteur, reecrit), String());
  const TypeUtilisateur relue = SeulUtilisateur(relu);
  const TUtilisateurClair u;
  EXPECT_EQ(relu.Clair(relue.TelephoneFixe.Numero().ValeurChiffree(), SD_Sensible), u.Telephones[1]);
  EXPECT_EQ(relu.Clair(relue.TelephonePortable.Indicatif().ValeurChiffree(), SD_Sensible), u.Telephones[2]);
  // The stored part is the sensitive value read, copied: not the normal one.
  const std::string octets(reecrit.begin(), reecrit.end());
  // The search is made on std::string, which keeps zero bytes when built from iterators, so the
  // whole enciphered block is compared.
  const TOctets& numero = lu.TelephonePortable.Numero().ValeurChiffree();
  EXPECT_NE(octets.find(std::string(numero.begin(), numero.end())), std::string::npos);
  EXPECT_EQ(banc.Clair(numero, SD_Normale), u"<illisible>");
}

TEST(NetUtilisateur, ATwoFactorRecordThatDoesNotConvertIsLeftInitialOnlyFromTheFilesThatAllowIt) {
  // Stored like the files just before 8.0.10: the two-factor values, the e-mail and the telephones
  // are all under the normal cipher, and the temporary flag is present.
  TLayoutNet avant_8_0_10;
  avant_8_0_10.SensibiliteDouble = SD_Normale;
  avant_8_0_10.SensibiliteEmail = SD_Normale;
  avant_8_0_10.SensibiliteTelephones = SD_Normale;
  TLayoutNet avant_8_0_5 = avant_8_0_10;
  avant_8_0_5.DoubleAuthentification = DAN_AvantPINTemporaire;
  TVariantes abime;
  abime.Genre = 1;
  // Five arbitrary bytes that do not decipher. They keep a correct length prefix, so the record
  // remains readable and only the conversion of this value fails.
  abime.AleaDouble = {1, 2, 3, 4, 5};

  TBanc banc;
  const TObjetPossede<TNetXi> corps = banc.Corps<TNetUtilisateurAvant_8_0_10>();
  EXPECT_EQ(Lire(*corps, Bloc(9, {Enregistrement(banc, avant_8_0_10, abime)})), String());
  const TypeUtilisateur lu = SeulUtilisateur(banc);
  // The two-factor part goes back to its initial state as a whole: the PIN digest is emptied too,
  // although it was stored intact. The rest of the user is kept, as the e-mail shows.
  EXPECT_EQ(lu.GestionDoubleAuthentification.Mode, MGDA_PasEncoreChoisi);
  EXPECT_TRUE(lu.GestionDoubleAuthentification.Alea_.IsEmpty());
  EXPECT_TRUE(lu.GestionDoubleAuthentification.EmpreinteCodePIN.IsEmpty());
  EXPECT_EQ(banc.Clair(lu.Email.ValeurChiffree(), SD_Sensible), TUtilisateurClair().Email);

  // An 8.0.4 file has no such allowance: the table is not read.
  TBanc autre;
  const TObjetPossede<TNetXi> strict = autre.Corps<TNetUtilisateurAvant_8_0_5>();
  // Same damage, stricter class. The exception is not the one Lire turns into text, or that call
  // would return normally and this expectation would fail.
  EXPECT_ANY_THROW(static_cast<void>(Lire(*strict, Bloc(9, {Enregistrement(autre, avant_8_0_5, abime)}))));
  EXPECT_EQ(autre.Base.Utilisateurs->GetNbArticles(), 0);
}

TEST(NetUtilisateur, AnOrdinalNoValueHasIsAConversionErrorAndTheRecordIsLeftOut) {
  struct TCas {
    const char* Nom;
    int Statut;
    uint8_t Mode;
  };
  // Each case puts one ordinal just past the last value used for it and keeps the other valid, so
  // the error can be attributed.
  const TCas cas[] = {
      {"password status", SMDP_PersonnaliseProjete + 1, MGDA_SaisieCodePIN},
      {"two-factor mode", SMDP_Initial, MGDA_SaisieCodePIN + 1},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBanc banc;
    const TObjetPossede<TNetXi> corps = banc.Corps<TNetUtilisateur>();
    TVariantes variantes;
    variantes.Genre = 1;
    variantes.Statut = c.Statut;
    variantes.ModeDouble = c.Mode;
    const String erreurs = Lire(*corps, Bloc(9, {Enregistrement(banc, TLayoutNet(), variantes)}));
    // The errors come back as text, as for an unknown city, but here the user is dropped, whereas
    // a bad city only loses the reference.
    EXPECT_NE(erreurs.find(u"LireArticle Utilisateur : Erreur de convertion"), String::npos) << StringVersUtf8(erreurs);
    EXPECT_EQ(banc.Base.Utilisateurs->GetNbArticles(), 0);
  }
}

TEST(NetUtilisateur, ALengthPastTheEndOfTheBlockStopsTheReadingWithNothingLoaded) {
  TBanc banc;
  const TObjetPossede<TNetXi> corps = banc.Corps<TNetUtilisateur>();
  TVariantes variantes;
  variantes.Genre = 1;
  TOctets enregistrement = Enregistrement(banc, TLayoutNet(), variantes);
  // The civility's byte count, right after the Ident and the two sets.
  const uint32_t longueur = 0x7FFFFFF0;
  // Offset 6 is 4 bytes of ident, 1 of functions and 1 of characteristics. The length is still
  // positive as a signed 32-bit number and far exceeds the block, so a reader has to compare it
  // with what remains. Copying the bytes avoids a write to an address that is not a multiple of 4.
  std::memcpy(enregistrement.data() + 6, &longueur, sizeof(longueur));
  EXPECT_THROW(static_cast<void>(Lire(*corps, Bloc(9, {enregistrement}))), EExceptionLectureFichier);
  EXPECT_EQ(banc.Base.Utilisateurs->GetNbArticles(), 0);
}

TEST(NetUtilisateur, AnOlderLayoutIsNeverWritten) {
  TBanc banc;
  const TObjetPossede<TNetXi> corps = banc.Corps<TNetUtilisateurAvant_8_0_5>();
  // With a user in the table there is a record to write, so the refusal is tested on a table that
  // is not empty.
  banc.Base.CreerUtilisateur(u"Ana");
  EXPECT_ANY_THROW(static_cast<void>(Ecrire(*corps)));
}

// ---- The converter of files older than 8.0.9

// The user service of the test: writes each call down and deletes the user
// from the table.
class TServiceUtilisateurDeTest : public TImplemente<TObjetInterfacable, IServiceUtilisateur>,
                                  public test::TServiceUtilisateurEnregistreur {
 public:
  explicit TServiceUtilisateurDeTest(TXiUtilisateur* ATable) : TImplemente(true), FTable(ATable) {}

  void Supprimer(uint32_t ANumeroUtilisateur) override {
    // The call goes to the recording base first and the article is removed afterwards. Both
    // effects are needed: the test checks the recorded call and the state of the table.
    TServiceUtilisateurEnregistreur::Supprimer(ANumeroUtilisateur);
    FTable->SupprimerArticles(std::vector<uint32_t>{ANumeroUtilisateur});
  }

  std::vector<std::string> Appels;

 private:
  // Formats a call as its name and its arguments separated by ", ", for example "Supprimer(2)" for
  // a single argument, or "Name()" without one. The expectations compare these texts exactly.
  void Noter(const char* AOperation, std::vector<std::string> AArguments) override {
    std::string appel = std::string(AOperation) + "(";
    for (size_t i = 0; i < AArguments.size(); ++i) appel += (i > 0 ? ", " : "") + AArguments[i];
    Appels.push_back(appel + ")");
  }

  // A plain pointer to a table that belongs to the test's base; this class does not delete it.
  TXiUtilisateur* FTable;
};

TEST(ConvertisseurUtilisateurAvant8_0_9_0, DeletesTheFirstDeletedMarkedUserThroughTheUserServiceOnly) {
  TBaseUtilisateursDeTest base;
  const IPtr<TServiceUtilisateurDeTest> service = Creer<TServiceUtilisateurDeTest>(base.Utilisateurs);
  const IPtr<TInterlocuteurEnregistreur> interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  interlocuteur->OffrirService<IServiceUtilisateur>(IPtr<IServiceUtilisateur>(service));
  // The service has to be reachable from the base before the conversion runs, since the converter
  // receives only the base and finds the service through it.
  TSetupBaseXi::SetFournisseurServices(*base.Base, interlocuteur, nullptr);

  // Three users: one without the deleted mark and two with it. The expected result is a single
  // call for the first marked one, with the second marked user still present, hence two articles
  // left.
  base.CreerUtilisateur(u"Ana", {FU_UtilisateurBase, FU_SPRHistorique});
  const uint32_t premier = base.CreerUtilisateur(u"Bob", {FU_UtilisateurBase, FU_Supprime});
  const uint32_t second = base.CreerUtilisateur(u"Cid", {FU_Supprime});
  EXPECT_EQ(Creer<TConvertisseurUtilisateurAvant8_0_9_0>(base.Base.get(), false)->ConvertirPostLecture(), nullptr);
  EXPECT_EQ(service->Appels, (std::vector<std::string>{"Supprimer(" + std::to_string(premier) + ")"}));
  EXPECT_FALSE(base.Utilisateurs->ArticleExiste(premier));
  EXPECT_TRUE(base.Utilisateurs->ArticleExiste(second));
  EXPECT_EQ(base.Utilisateurs->GetNbArticles(), 2);
}

// ---- The instantiator

TEST(InstanciateurUtilisateur, TheDataVersionChoosesTheLayoutTheEncipheredBlockAndTheConverter) {
  struct TCas {
    std::vector<uint32_t> Version;
    const std::type_info& Classe;
    bool Chiffre;
    bool Convertisseur;
  };
  // A class named after a version serves the data below it, so 8.0.8 and 8.0.9 share one. The
  // other two thresholds are separate: the converter is gone from 8.0.9 and the enciphered block
  // begins at 8.0.10, so 8.0.9 is the only case here with neither.
  const TCas cas[] = {
      {{6, 0, 0}, typeid(TNetUtilisateurAvant_6_0_1), false, true},
      {{6, 0, 1}, typeid(TNetUtilisateurAvant_7_0_1), false, true},
      {{7, 0, 1}, typeid(TNetUtilisateurAvant_8_0_0), false, true},
      {{8, 0, 0}, typeid(TNetUtilisateurAvant_8_0_2), false, true},
      {{8, 0, 3}, typeid(TNetUtilisateurAvant_8_0_4), false, true},
      {{8, 0, 4}, typeid(TNetUtilisateurAvant_8_0_5), false, true},
      {{8, 0, 8}, typeid(TNetUtilisateurAvant_8_0_10), false, true},
      {{8, 0, 9}, typeid(TNetUtilisateurAvant_8_0_10), false, false},
      {{8, 0, 10}, typeid(TNetUtilisateurAvant_8_0_11), true, false},
      {{8, 0, 11}, typeid(TNetUtilisateurAvant_8_0_12), true, false},
      {{8, 0, 12}, typeid(TNetUtilisateur), true, false},
      {{10, 0, 0, 1}, typeid(TNetUtilisateur), true, false},
  };
  for (const TCas& c : cas) {
    const TypeVersion version = TypeVersion::Create(c.Version);
    SCOPED_TRACE(testing::PrintToString(c.Version));
    const IPtr<TInstanciateurBaseUTIDeTest> instanciateur = Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr);
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBaseXi;
    // Fills both variables passed to it. Each case makes its own instantiator and base, so the
    // tables declared for one version do not affect the next.
    instanciateur->InstancierBase(0, base, netBaseXi);
    ASSERT_TRUE(netBaseXi);
    TNetBaseUTI* const netBase = static_cast<TNetBaseUTI*>(netBaseXi.Get());
    // The base declares its tables for the version, the users' among them.
    netBase->SetVersionDonnees(version, true);
    TNetXi* const corps = netBase->GetCorps(TFU_Utilisateur);
    ASSERT_NE(corps, nullptr);
    // Applied to the dereferenced pointer, typeid gives the dynamic class, so a class derived from
    // the expected one would not pass.
    EXPECT_TRUE(typeid(*corps) == c.Classe);
    EXPECT_EQ(corps->GetNom(), u"Utilisateur");
    EXPECT_EQ(corps->GetTable(), netBase->GetBaseUTI()->GetTable<TXiUtilisateur>());
    EXPECT_EQ(corps->GetInfosArticle().PersistanceChiffree, c.Chiffre);
    // The same for every version in the table, even those whose block is not enciphered.
    EXPECT_EQ(corps->GetInfosArticle().SensibiliteDonnees, SD_Sensible);
    // A converter under that name is there: a second one is refused.
    TDictionnaireConvertisseurs* const convertisseurs = netBase->GetConvertisseurs();
    ASSERT_NE(convertisseurs, nullptr);
    // Presence is tested by trying to add a converter under the same name: a duplicate is refused
    // with EArgumentException, while a free name accepts it. In the second case the added
    // converter stays in this case's dictionary only.
    const auto ajouter = [&] {
      convertisseurs->AjouterConvertisseur(u"TConvertisseurUtilisateurAvant8_0_9_0",
                                           Creer<TConvertisseurUtilisateurAvant8_0_9_0>(nullptr, false));
    };
    if (c.Convertisseur)
      EXPECT_THROW(ajouter(), EArgumentException);
    else
      EXPECT_NO_THROW(ajouter());
  }
}

}  // namespace
}  // namespace ql::test_NetUtilisateur

/*
 * Checks the bytes that the user base's tables for groups, servers, assignments, places and
 * families are stored as, and the articles those bytes read back to. Expected bytes are built by
 * hand, then compared with what a table's body writes, and the same or older layouts are fed to
 * the body to be read. The data version given when a base is built decides which body each table
 * gets, so it is set before any body is fetched. Group tests also record the interventions called
 * during a read. The last tests cover the servers' runtime state, which travels in a separate
 * stream of check words, counts and entries.
 */
#include "controller/baseutilisateurs/fichier/NetServeursGroupesBU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/formateurs/FormateurTexte.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_NetServeursGroupesBU {
namespace {

using TOctets = std::vector<uint8_t>;

// Bytes written out by hand from a layout: little-endian integers, texts as
// their UTF-8 byte count then their bytes, arrays as their count then their
// elements.
struct TOctetsManuels {
  // Grows at the end with each call; the calls return the same object, so a layout reads left to
  // right as one chain.
  TOctets Octets;

  // Copies raw memory as it stands, without a count. The other writers end up here, so a byte
  // order or a length prefix has to be settled before this call.
  TOctetsManuels& Brut(const void* AValeur, size_t ATaille) {
    const auto* octets = static_cast<const uint8_t*>(AValeur);
    Octets.insert(Octets.end(), octets, octets + ATaille);
    return *this;
  }
  TOctetsManuels& U8(uint8_t AValeur) { return Brut(&AValeur, 1); }
  // Low byte first: 8080 is 0x1F90 and gives 90 1F. U32 repeats the split on 16-bit halves, so the
  // result does not depend on the byte order of the machine.
  TOctetsManuels& U16(uint16_t AValeur) { return U8(AValeur & 0xFF).U8(AValeur >> 8); }
  TOctetsManuels& U32(uint32_t AValeur) { return U16(AValeur & 0xFFFF).U16(AValeur >> 16); }
  TOctetsManuels& Reel(double AValeur) {
    // The double's bit pattern is taken through memcpy, since reading it through a cast pointer
    // would break the aliasing rules. The low half then goes out first, like the integers.
    uint64_t bits = 0;
    std::memcpy(&bits, &AValeur, 8);
    return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
  }
  // The count is in bytes, not characters: the single letter é is written as 2 followed by C3 A9.
  TOctetsManuels& Texte(const std::string& AUtf8) { return U32(static_cast<uint32_t>(AUtf8.size())).Brut(AUtf8.data(), AUtf8.size()); }
  TOctetsManuels& Tableau(const TOctets& AOctets) {
    return U32(static_cast<uint32_t>(AOctets.size())).Brut(AOctets.data(), AOctets.size());
  }
  // Takes the structure's memory image, 16 bytes with no count before them, so the expected bytes
  // follow the in-memory field order of TGUID.
  TOctetsManuels& Guid(const TGUID& AGuid) { return Brut(&AGuid, sizeof(TGUID)); }
};

// What the interventions were handed: the operation (1 administrators'
// group, 2 older format, 3 older than 9.0.0), the group and the former
// rights.
struct TAppel {
  int Operation = 0;
  String Groupe;
  TOctets Droits;
  TOctets Anciens1;
  TOctets Anciens2;
  // Compares every field, which lets a test check the number of calls, their order and their
  // arguments with one comparison of two lists.
  bool operator==(const TAppel&) const = default;
};

// Stands in for the real interventions and changes nothing in the group, so what a test sees in
// the article comes from the read alone.
class TInterventionsEnregistrees : public TInterventionsBaseUtilisateurs {
 public:
  TInterventionsEnregistrees() : TInterventionsBaseUtilisateurs(nullptr, true) {}

  void SurGroupeAdministration(TNetBaseUTI&, TypeGroupeUtilisateurs& AGroupe, const TOctets& A1,
                               const TOctets& A2) override {
    // The name and rights are copied at the moment of the call. The entry therefore shows the
    // group as it was handed over, even if the article changes afterwards.
    Appels.push_back({1, AGroupe.Nom, AGroupe.Droits, A1, A2});
  }
  void SurGroupeFormatAnterieur(TNetBaseUTI&, TypeGroupeUtilisateurs& AGroupe) override {
    // This operation receives no former rights, so both arrays are recorded empty and expected
    // entries for operation 2 leave them empty too.
    Appels.push_back({2, AGroupe.Nom, AGroupe.Droits, {}, {}});
  }
  void SurGroupeFormatAnterieurA9(TNetBaseUTI&, TypeGroupeUtilisateurs& AGroupe, const TOctets& A1,
                                  const TOctets& A2) override {
    Appels.push_back({3, AGroupe.Nom, AGroupe.Droits, A1, A2});
  }

  std::vector<TAppel> Appels;
};

// The user base's database storing this unit's tables, in the order of the
// file's table list, and writing 10.0.0.1.
class TNetBaseUTIDeTest : public TNetBaseUTI {
  QL_CLASSE(TNetBaseUTIDeTest, TNetBaseUTI)

 public:
  using TNetBaseUTI::TNetBaseUTI;

  TypeVersion GetVersionCourante() override { return TypeVersion::Create({10, 0, 0, 1}); }
  // Registers the tables that the tests later look up by name through Corps. A table added to the
  // tests needs its line here as well.
  void InstancierNetDonnees() override {
    static_cast<void>(TInstanciateurFamilleBU::Instancier(*this, 29, false));
    static_cast<void>(TInstanciateurGroupeUtilisateurs::Instancier(*this, 50, false));
    static_cast<void>(TInstanciateurModeleServeurDonnees::Instancier(*this, 50, false));
    static_cast<void>(TInstanciateurPaysBU::Instancier(*this, 37, false));
    static_cast<void>(TInstanciateurRegionBU::Instancier(*this, 15, false));
    static_cast<void>(TInstanciateurServeurDonnees::Instancier(*this, 260, false));
    static_cast<void>(TInstanciateurServeurSecondaire::Instancier(*this, 120, false));
    static_cast<void>(TInstanciateurSousFamilleBU::Instancier(*this, 33, false));
    static_cast<void>(TInstanciateurUtilisateurServeurDonnees::Instancier(*this, 148, false));
    static_cast<void>(TInstanciateurVilleBU::Instancier(*this, 31, false));
    static_cast<void>(TInstanciateurAffectationUtilisateur::Instancier(*this, 16, false));
    static_cast<void>(TInstanciateurModeleAffectationUtilisateur::Instancier(*this, 16, false));
    static_cast<void>(TInstanciateurRelationFamilleBU::Instancier(*this, 17, false));
  }
};

// A user base read as a file of data version AVersion written by AProduit.
struct TBaseLue {
  // The writing product is set first and the version second, so both are in place before a test
  // asks for a body. The product matters to groups of older layouts, whose two rights arrays are
  // treated differently according to who wrote them.
  explicit TBaseLue(std::initializer_list<uint32_t> AVersion, uint8_t AProduit = PQL_KX)
      : NetBase(CreerNetBase<TNetBaseUTIDeTest>(0, CreerBaseXi<TBaseXiUTI>(0, nullptr, nullptr, 0, 0), true,
                                                Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr), nullptr)) {
    NetBase->SetProduitEcrivainLu(AProduit);
    NetBase->SetVersionDonnees(TypeVersion::Create(AVersion), true);
  }

  // The reference is into the base held by NetBase and must not outlive this object.
  TBaseXiUTI& Base() const { return *NetBase->GetBaseUTI(); }
  // The table's body; nil when the data version has none.
  TNetXi* Corps(const char16_t* ANom) const { return dynamic_cast<TNetXi*>(NetBase->ChercherNetDonnee(ANom)); }

  // The constness of a TBaseLue stops at this pointer: tests declare their base const and still
  // create, replace and delete articles through it.
  IPtr<TNetBaseUTIDeTest> NetBase;
};

// The stored bytes of article ANumero of ACorps's table, as its record is
// written in the table's block.
TOctets OctetsEnregistrement(TNetXi& ACorps, uint32_t ANumero) {
  // The intermediate record is obtained from the body and must be given back to the same body,
  // once the formatter has finished with it.
  TConteneurParametre* net = ACorps.CreerEnregistrementNet();
  // A null result means that no conversion error occurred. The check does not leave the function,
  // so the record is still released when it fails.
  EXPECT_EQ(ACorps.SerialiserArticle(ACorps.GetTable()->GetContenuArticle(ANumero), net, 0, ANumero), nullptr);
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte;
  {
    TFormateurBinaireLocal formateur(flux, contexte);
    ACorps.GetSerialisateur()->Ecrire(net, formateur, TFSTout::Classe(), false);
  }
  ACorps.LibererEnregistrementNet(net);
  return flux.Bytes();
}

// The article a record of ACorps's table reads as; AErreurs receives the
// conversion errors' text. Every byte is read.
template <class T>
T LireEnregistrement(TNetXi& ACorps, const TOctets& AOctets, String* AErreurs = nullptr) {
  // Reads straight from the caller's bytes, without the block heading or the cipher, so a test can
  // feed any hand-made record to a body.
  TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  const IPtr<IContexteSerialisation> contexte;
  TConteneurParametre* net = ACorps.CreerEnregistrementNet();
  // Value-initialised, so a field that the record does not carry starts from its initial value
  // instead of from leftover memory.
  T article{};
  {
    TFormateurBinaireLocal formateur(flux, contexte);
    ACorps.GetSerialisateur()->Lire(net, formateur, TFSTout::Classe(), false);
  }
  // A layout shorter than the bytes supplied would leave a remainder here, even if the fields
  // checked later happened to look right.
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  // The conversion to an article is a second step, after the bytes have become a record. It is
  // where idents are resolved against the tables of the base, so referenced articles must exist
  // before the call.
  const IPtr<IResultat> erreur = ACorps.DeserialiserArticle(net, &article, 0);
  ACorps.LibererEnregistrementNet(net);
  if (AErreurs != nullptr) {
    *AErreurs = erreur ? TexteResultatComplet(erreur, true, u"\n") : String();
  } else {
    // A caller that passes no AErreurs declares that the record converts cleanly, so an error
    // fails the test. Passing a string turns the error into a result to compare.
    EXPECT_EQ(erreur, nullptr);
  }
  return article;
}

uint32_t CreerGroupe(TBaseXiUTI& ABase, String ANom, TypeGenreAutorisation AAutorisation, TOctets ADroits,
                     TypeOrigineCreationGroupeUtilisateur AOrigine = OCGU_Utilisateur) {
  auto* groupes = ABase.GetTable<TXiGroupeUtilisateurs>();
  TypeGroupeUtilisateurs groupe;
  // Comes before the assignments below, so that preparing the article cannot overwrite the values
  // under test.
  groupes->PreparerNouvelArticle(&groupe);
  groupe.Nom = std::move(ANom);
  groupe.Autorisations = AAutorisation;
  // Only one kind of connection is switched on explicitly. In the stored record this is the second
  // of two flag bytes, which is why a group made here is expected as 0 then 1.
  groupe.ConnexionAutorisee[GCM_VIESCOLAIRE] = true;
  groupe.Droits = std::move(ADroits);
  groupe.DeconnexionAuto = true;
  groupe.DelaiDeconnexion = 600;
  groupe.OrigineCreation = AOrigine;
  // Returns the article's number, which the tests use for lookups and as a reference from other
  // tables.
  return groupes->CreerArticle(groupe);
}

// The values are picked to expose mix-ups: the three ports differ, two texts hold accented letters
// so that byte and character counts differ, and 45000.5 is exact in binary, so it can be compared
// for equality.
TypeParametresPublication Publication() {
  TypeParametresPublication parametres;
  parametres.AdresseIPEcoute = u"0.0.0.0";
  parametres.PortTcpEcoute = 8080;
  parametres.AdresseIPEcouteAdmin = u"127.0.0.1";
  parametres.PortTcpAdmin = 8443;
  parametres.Chiffre = true;
  parametres.Racine = u"planning";
  parametres.AdressesIPLocale = {u"10.0.0.2", u"é"};
  parametres.NomMachineLocal = u"hôte";
  parametres.AdressePublique = u"p.example";
  parametres.PortTcpPublic = 443;
  parametres.DateDerniereUtilisation = 45000.5;
  return parametres;
}

// The settings of Publication() in the current layout.
TOctetsManuels& OctetsPublication(TOctetsManuels& AOctets) {
  // Ports take two bytes here, and the local addresses are preceded by their count, 2. The same
  // object is returned, so the settings can follow the fields of either kind of server.
  return AOctets.Texte("0.0.0.0").U16(8080).Texte("127.0.0.1").U16(8443).U8(1).Texte("planning")
      .U32(2).Texte("10.0.0.2").Texte("\xC3\xA9").Texte("h\xC3\xB4te").Texte("p.example").U16(443).Reel(45000.5);
}

// Derives the texts from ANom, so servers made in one base stay distinct: Alpha gets {GUID-Alpha}
// and /srv/Alpha. The state is left at its initial value.
uint32_t CreerServeurDonnees(TBaseXiUTI& ABase, String ANom) {
  TypeServeurDonnees serveur;
  serveur.GUID = u"{GUID-" + ANom + u"}";
  serveur.NomSysteme = ANom;
  serveur.NomPublie = u"Publié " + ANom;
  serveur.FichierBase = u"/srv/" + ANom;
  serveur.ParametresPublication = Publication();
  return ABase.GetTable<TXiServeurDonnees>()->CreerArticle(serveur);
}

TEST(NetServeursGroupesBU, EachTableGetsTheBodyOfItsDataVersionUnderItsStoredNameAndCipher) {
  struct TCas {
    // An initializer_list refers to its values without owning them. They live as long as the array
    // of cases, so a row copied out of it must not outlast that array.
    std::initializer_list<uint32_t> Version;
    const char16_t* Nom;
    const char* Classe;  // nullptr: no body at that version
    bool Chiffree;
    TypeSensibiliteDonnees Sensibilite;
  };
  // Rows come in pairs around a change of layout. 8.0.9 is in clear and 8.0.10 enciphered, which
  // holds only if components compare as numbers. A version also ranks below the same one with
  // zeros added: {6} has no PAYSBU body, {6, 0, 0, 0} has one.
  const TCas cas[] = {
      {{8, 0, 3}, u"GroupeUtilisateurs", "TNetGroupeUtilisateursAvant_8_0_4", false, SD_Normale},
      {{8, 0, 4}, u"GroupeUtilisateurs", "TNetGroupeUtilisateursAvant_9_0_0", false, SD_Normale},
      {{8, 0, 10}, u"GroupeUtilisateurs", "TNetGroupeUtilisateursAvant_9_0_0", true, SD_Sensible},
      {{9, 0, 0}, u"GroupeUtilisateurs", "TNetGroupeUtilisateurs", true, SD_Sensible},
      {{8, 0, 2}, u"ServeurDonnees", "TNetServeurDonneesAvant_8_0_3", false, SD_Normale},
      {{8, 0, 3}, u"ServeurDonnees", "TNetServeurDonnees", false, SD_Normale},
      {{8, 0, 2}, u"ServeurSecondaire", "TNetServeurSecondaireAvant_8_0_3", false, SD_Normale},
      {{10, 0, 0, 1}, u"ServeurSecondaire", "TNetServeurSecondaire", false, SD_Normale},
      {{6, 0, 0, 0}, u"UTILISATEURSERVEURDONNEES", "TNetUtilisateurServeurDonnees", false, SD_Normale},
      {{8, 0, 9}, u"UTILISATEURSERVEURDONNEES", "TNetUtilisateurServeurDonnees", false, SD_Normale},
      {{8, 0, 10}, u"UTILISATEURSERVEURDONNEES", "TNetUtilisateurServeurDonnees", true, SD_Normale},
      {{10, 0, 0, 1}, u"AffectationUtilisateur", "TNetAffectationUtilisateur", false, SD_Normale},
      {{4}, u"ModeleServeurDonnees", "TNetModeleServeurDonnees", false, SD_Normale},
      {{3}, u"ModeleServeurDonnees", nullptr, false, SD_Normale},
      {{4}, u"ModeleAffectationUtilisateur", "TNetModeleAffectationUtilisateur", false, SD_Normale},
      {{5, 9}, u"PAYSBU", nullptr, false, SD_Normale},
      {{6}, u"PAYSBU", nullptr, false, SD_Normale},
      {{6, 0, 0, 0}, u"PAYSBU", "TNetPaysBU", false, SD_Normale},
      {{5, 9}, u"REGIONBU", nullptr, false, SD_Normale},
      {{6, 0, 0, 0}, u"REGIONBU", "TNetRegionBU", false, SD_Normale},
      {{6, 0, 0, 0}, u"VILLEBU", "TNetVilleBU", false, SD_Normale},
      {{6, 0, 0, 0}, u"FAMILLEBU", "TNetFamilleBU", false, SD_Normale},
      {{6, 0, 0, 0}, u"SOUSFAMILLEBU", "TNetSousFamilleBU", false, SD_Normale},
      {{5, 9}, u"RELATIONFAMILLEBU", nullptr, false, SD_Normale},
      {{6, 0, 0, 0}, u"RELATIONFAMILLEBU", "TNetRelationFamilleBU", false, SD_Normale},
  };
  for (const TCas& c : cas) {
    const TBaseLue base(c.Version);
    // Names the version and the table in a failure message, since the checks below are shared by
    // all the rows.
    const std::string contexte = StringVersUtf8(TypeVersion::Create(c.Version).EnChaine() + u" " + c.Nom);
    TNetXi* corps = base.Corps(c.Nom);
    if (c.Classe == nullptr) {
      EXPECT_EQ(corps, nullptr) << contexte;
      // With no body there is nothing left to inspect, and the lines below would dereference a
      // null pointer.
      continue;
    }
    ASSERT_NE(corps, nullptr) << contexte;
    EXPECT_EQ(corps->ClassName(), Utf8VersString(c.Classe)) << contexte;
    EXPECT_EQ(corps->GetNom(), c.Nom) << contexte;
    EXPECT_EQ(corps->GetInfosArticle().PersistanceChiffree, c.Chiffree) << contexte;
    // Sensitivity is compared for enciphered bodies alone, so the value given in the other rows is
    // a filler and proves nothing about them.
    if (c.Chiffree) {
      EXPECT_EQ(corps->GetInfosArticle().SensibiliteDonnees, c.Sensibilite) << contexte;
    }
  }
}

TEST(NetServeursGroupesBU, AGroupIsStoredInTheCurrentLayout) {
  const TBaseLue base({10, 0, 0, 1});
  // 250 is among the rights because it lies above 127 and would show a byte treated as signed.
  const uint32_t profs = CreerGroupe(base.Base(), u"Profs", GA_ModifRestreinte, {1, 2, 250}, OCGU_CPE);
  TNetXi& corps = *base.Corps(u"GroupeUtilisateurs");
  TOctetsManuels attendu;
  // In order: ident, name, authorisation on four bytes, the two connection flags, the counted
  // rights, the automatic disconnection flag, its delay of 600, and the origin on one byte.
  attendu.U32(1).Texte("Profs").U32(GA_ModifRestreinte).U8(0).U8(1).Tableau({1, 2, 250}).U8(1).U32(600).U8(OCGU_CPE);
  const TOctets octets = OctetsEnregistrement(corps, profs);
  EXPECT_EQ(octets, attendu.Octets);

  const auto lu = LireEnregistrement<TypeGroupeUtilisateurs>(corps, octets);
  const TypeGroupeUtilisateurs source = base.Base().GetTable<TXiGroupeUtilisateurs>()->GetArticle(profs);
  EXPECT_EQ(lu.Nom, source.Nom);
  EXPECT_EQ(lu.Autorisations, GA_ModifRestreinte);
  EXPECT_EQ(lu.ConnexionAutorisee, source.ConnexionAutorisee);
  EXPECT_EQ(lu.Droits, source.Droits);
  EXPECT_TRUE(lu.DeconnexionAuto);
  EXPECT_EQ(lu.DelaiDeconnexion, 600u);
  EXPECT_EQ(lu.OrigineCreation, OCGU_CPE);
  // Synchronise has no byte in the record above, so it is the read itself that sets it.
  EXPECT_TRUE(lu.Synchronise);
}

// A group's bytes in an older layout: rights per business-client kind, and
// IdentO365 before the origin below 8.0.4.
TOctets OctetsGroupeAncien(const char* ANom, TypeGenreAutorisation AAutorisation, bool AvecO365) {
  TOctetsManuels octets;
  // Two counted rights arrays stand where the current layout has one. The flags are 1 then 0, the
  // reverse of what CreerGroupe stores, so the other connection kind gets tested.
  octets.U32(7).Texte(ANom).U32(AAutorisation).U8(1).U8(0).Tableau({10, 11}).Tableau({20}).U8(0).U32(300);
  // A value to be read and dropped. If the body did not skip these four bytes, it would take the
  // origin from the first of them, 0xEF, and leave the last ones unread.
  if (AvecO365) octets.U32(0xDEADBEEF);
  octets.U8(OCGU_Surveillant);
  return octets.Octets;
}

TOctets OctetsGroupeCourant(const char* ANom, TypeGenreAutorisation AAutorisation) {
  TOctetsManuels octets;
  // Same ident, flags, delay and origin as the older record, so one set of checks serves both. The
  // rights are {30}, which neither older array contains.
  octets.U32(7).Texte(ANom).U32(AAutorisation).U8(1).U8(0).Tableau({30}).U8(0).U32(300).U8(OCGU_Surveillant);
  return octets.Octets;
}

TEST(NetServeursGroupesBU, AGroupReadIsGivenItsRightsAndHandedToTheInterventionsByVersionProductAndKind) {
  struct TCas {
    const char* Nom;
    std::initializer_list<uint32_t> Version;
    uint8_t Produit;
    TOctets Octets;
    TOctets Droits;
    std::vector<TAppel> Appels;
  };
  // The two arrays differ in length and content, so an exchange or a merge of them would show.
  const TOctets a1{10, 11};
  const TOctets a2{20};
  const TCas cas[] = {
      {"8.0.5 by this product keeps the first kind's rights", {8, 0, 5}, PQL_KX,
       OctetsGroupeAncien("G", GA_Modif, false), a1,
       {{2, u"G", a1, {}, {}}, {3, u"G", a1, {}, {}}}},
      {"8.0.5 by another product hands both arrays over", {8, 0, 5}, 3, OctetsGroupeAncien("G", GA_Modif, false), {},
       {{2, u"G", {}, {}, {}}, {3, u"G", {}, a1, a2}}},
      {"8.0.3 drops IdentO365", {8, 0, 3}, PQL_KX, OctetsGroupeAncien("G", GA_Consult, true), a1,
       {{2, u"G", a1, {}, {}}, {3, u"G", a1, {}, {}}}},
      {"an administrators' group of 8.0.5 goes to the first only", {8, 0, 5}, 3,
       OctetsGroupeAncien("A", GA_Admin, false), {}, {{1, u"A", {}, a1, a2}}},
      {"an administrators' group of 10.0.0.1 goes to the first", {10, 0, 0, 1}, PQL_KX,
       OctetsGroupeCourant("A", GA_Admin), {30}, {{1, u"A", {30}, {}, {}}}},
      {"9.0.0 is older than what the base writes, not than 9.0.0", {9, 0, 0}, PQL_KX,
       OctetsGroupeCourant("G", GA_Modif), {30}, {{2, u"G", {30}, {}, {}}}},
      {"another group of 10.0.0.1 goes to none", {10, 0, 0, 1}, PQL_KX, OctetsGroupeCourant("G", GA_Modif), {30},
       {}},
  };
  for (const TCas& c : cas) {
    const TBaseLue base(c.Version, c.Produit);
    TNetXi& corps = *base.Corps(u"GroupeUtilisateurs");
    IPtr<TInterventionsEnregistrees> interventions = Creer<TInterventionsEnregistrees>();
    // Set before the read, since the calls are made during it. The cast to a reference throws if
    // the body is not of the expected family, rather than carrying on with a null pointer.
    dynamic_cast<TNetXiBaseUtilisateurs&>(corps).SetInterventions(interventions);
    // Converts the record into a local article without adding it to the table, so the cases need
    // no clean-up between them.
    const auto lu = LireEnregistrement<TypeGroupeUtilisateurs>(corps, c.Octets);
    EXPECT_EQ(lu.Ident, 7u) << c.Nom;
    EXPECT_EQ(lu.Droits, c.Droits) << c.Nom;
    // The first flag byte of both hand-made layouts is 1, and this is the kind it belongs to.
    EXPECT_EQ(lu.ConnexionAutorisee[GCM_ZTB], true) << c.Nom;
    EXPECT_EQ(lu.DelaiDeconnexion, 300u) << c.Nom;
    EXPECT_EQ(lu.OrigineCreation, OCGU_Surveillant) << c.Nom;
    EXPECT_TRUE(lu.Synchronise) << c.Nom;
    // Order counts as well as content: for an ordinary group older than 9.0.0, operation 2 has to
    // come before operation 3.
    EXPECT_EQ(interventions->Appels, c.Appels) << c.Nom;

    // Without interventions the same record reads the same.
    dynamic_cast<TNetXiBaseUtilisateurs&>(corps).SetInterventions(nullptr);
    // A fresh read of the same bytes. The rights are compared because they are the field that the
    // choice between the two older arrays affects.
    EXPECT_EQ(LireEnregistrement<TypeGroupeUtilisateurs>(corps, c.Octets).Droits, c.Droits) << c.Nom;
  }
}

TEST(NetServeursGroupesBU, TheServersAreStoredWithTheirPublicationAndWithoutTheirState) {
  const TBaseLue base({10, 0, 0, 1});
  const uint32_t serveur = CreerServeurDonnees(base.Base(), u"Alpha");
  TypeServeurSecondaire secondaire;
  secondaire.GUID = u"{S}";
  secondaire.NomPublie = u"Web";
  secondaire.Genre = GSS_Relais;
  secondaire.NumeroServeurDonnees = serveur;
  secondaire.ParametresPublication = Publication();
  // A state other than the initial one is set on purpose. The exact byte comparison shows that it
  // is not stored, and the article read back is ES_Arrete again.
  secondaire.Etat = ES_Lance;
  const uint32_t numeroSecondaire = base.Base().GetTable<TXiServeurSecondaire>()->CreerArticle(secondaire);

  TOctetsManuels attenduDonnees;
  // The ident is 1 because this is the first server of a new base. The \xA9 escape ends at the
  // space that follows, which is not a hexadecimal digit.
  attenduDonnees.U32(1).Texte("{GUID-Alpha}").Texte("Alpha").Texte("Publi\xC3\xA9 Alpha").Texte("/srv/Alpha");
  OctetsPublication(attenduDonnees);
  TNetXi& corpsDonnees = *base.Corps(u"ServeurDonnees");
  EXPECT_EQ(OctetsEnregistrement(corpsDonnees, serveur), attenduDonnees.Octets);
  const auto lu = LireEnregistrement<TypeServeurDonnees>(corpsDonnees, attenduDonnees.Octets);
  EXPECT_EQ(lu.FichierBase, u"/srv/Alpha");
  EXPECT_EQ(lu.ParametresPublication, Publication());
  EXPECT_TRUE(lu.Synchronise);

  TOctetsManuels attenduSecondaire;
  // The kind takes one byte and is followed by the ident of the data server it depends on, here 1
  // for Alpha.
  attenduSecondaire.U32(1).Texte("{S}").Texte("Web").U8(GSS_Relais).U32(1);
  OctetsPublication(attenduSecondaire);
  TNetXi& corpsSecondaires = *base.Corps(u"ServeurSecondaire");
  EXPECT_EQ(OctetsEnregistrement(corpsSecondaires, numeroSecondaire), attenduSecondaire.Octets);
  const auto luSecondaire = LireEnregistrement<TypeServeurSecondaire>(corpsSecondaires, attenduSecondaire.Octets);
  EXPECT_EQ(luSecondaire.NumeroServeurDonnees, serveur);
  EXPECT_EQ(luSecondaire.Genre, GSS_Relais);
  EXPECT_EQ(luSecondaire.ParametresPublication, Publication());
  EXPECT_EQ(luSecondaire.Etat, ES_Arrete);
}

TEST(NetServeursGroupesBU, ServersOfAn8_0_2FileGetTheirPublicationThroughTheOlderSettingsAndAnInitialState) {
  const TBaseLue base({8, 0, 2});
  // Alpha has to exist before the secondary server is read: that record names data server 1, which
  // is looked up in this base.
  const uint32_t serveur = CreerServeurDonnees(base.Base(), u"Alpha");
  // The settings with their ports as texts: one that is no number gives 0.
  const auto publicationV1 = [](TOctetsManuels& AOctets) -> TOctetsManuels& {
    // Here the ports are counted texts instead of two-byte integers. The administration port is
    // \"huit\", a text that is not a number, while the other two must still convert to 8080 and
    // 443.
    return AOctets.Texte("0.0.0.0").Texte("8080").Texte("127.0.0.1").Texte("huit").U8(1).Texte("planning").U32(2)
        .Texte("10.0.0.2").Texte("\xC3\xA9").Texte("h\xC3\xB4te").Texte("p.example").Texte("443").Reel(45000.5);
  };
  TypeParametresPublication attendue = Publication();
  // The one difference from the current settings; everything else must come through the older
  // layout unchanged.
  attendue.PortTcpAdmin = 0;

  TOctetsManuels donnees;
  // The published name is empty, so it occupies just its four-byte count of zero and the next text
  // must start right after it.
  donnees.U32(4).Texte("{G}").Texte("Beta").Texte("").Texte("/srv/Beta");
  const auto lu = LireEnregistrement<TypeServeurDonnees>(*base.Corps(u"ServeurDonnees"), publicationV1(donnees).Octets);
  EXPECT_EQ(lu.Ident, 4u);
  EXPECT_EQ(lu.NomSysteme, u"Beta");
  EXPECT_EQ(lu.ParametresPublication, attendue);
  // The older record has no state or user either, so both must come out at their initial values.
  EXPECT_EQ(lu.Etat, ES_Arrete);
  EXPECT_EQ(lu.UtilisePar, TGUID{});
  EXPECT_TRUE(lu.Synchronise);

  TOctetsManuels secondaire;
  // Ident 5 differs from the server reference 1, so taking one for the other would show.
  secondaire.U32(5).Texte("{S}").Texte("Web").U8(GSS_ServeurServiceWeb).U32(1);
  const auto luSecondaire =
      LireEnregistrement<TypeServeurSecondaire>(*base.Corps(u"ServeurSecondaire"), publicationV1(secondaire).Octets);
  EXPECT_EQ(luSecondaire.NumeroServeurDonnees, serveur);
  EXPECT_EQ(luSecondaire.Genre, GSS_ServeurServiceWeb);
  EXPECT_EQ(luSecondaire.ParametresPublication, attendue);
  EXPECT_EQ(luSecondaire.Etat, ES_Arrete);
}

TEST(NetServeursGroupesBU, AnAssignmentStoresItsUserBeforeItsGroupAndAUserOfADataServerItsIdentifier) {
  const TBaseLue base({10, 0, 0, 1});
  TBaseXiUTI& b = base.Base();
  const uint32_t serveur = CreerServeurDonnees(b, u"Alpha");
  CreerServeurDonnees(b, u"Beta");
  TypeUtilisateur utilisateur;
  utilisateur.Nom = u"Ana";
  utilisateur.SecretAuthentification.Login = TypeLoginOffusque(u"ana");
  auto* utilisateurs = b.GetTable<TXiUtilisateur>();
  // The first user is created and deleted at once to use up an ident. The next one is then stored
  // as 2, which keeps it apart from the server, 1, and the group, 3.
  utilisateurs->SupprimerArticles(std::vector<uint32_t>{utilisateurs->CreerArticle(utilisateur)});
  utilisateur.Nom = u"Ana2";
  utilisateur.SecretAuthentification.Login = TypeLoginOffusque(u"ana2");
  const uint32_t ana = utilisateurs->CreerArticle(utilisateur);
  CreerGroupe(b, u"Un", GA_Modif, {});
  CreerGroupe(b, u"Deux", GA_Modif, {});
  // The third group of the base, hence the 3 expected in the assignment. The two before it are
  // there just to move the ident on.
  const uint32_t groupe = CreerGroupe(b, u"Trois", GA_Modif, {});
  // The article lists the group before the user, the reverse of the stored order, so the expected
  // bytes below cannot be read off this initialiser.
  const uint32_t affectation = b.GetTable<TXiAffectationUtilisateur>()->CreerArticle(
      TypeAffectationUtilisateur{0, serveur, groupe, ana, false});

  TOctetsManuels attendu;
  // Ident 1, server 1, user 2, group 3. With distinct values for user and group, writing them in
  // the article's order would give 3 then 2 and fail.
  attendu.U32(1).U32(1).U32(2).U32(3);
  TNetXi& corps = *base.Corps(u"AffectationUtilisateur");
  EXPECT_EQ(OctetsEnregistrement(corps, affectation), attendu.Octets);
  const auto lue = LireEnregistrement<TypeAffectationUtilisateur>(corps, attendu.Octets);
  EXPECT_EQ(lue.NumeroServeurDonnees, serveur);
  EXPECT_EQ(lue.NumeroUtilisateur, ana);
  EXPECT_EQ(lue.NumeroGroupeUtilisateurs, groupe);
  EXPECT_TRUE(lue.Synchronise);

  TypeUtilisateurServeurDonnees compte;
  // Fills the first and the last field of the identifier, so a shifted or shortened copy of its 16
  // bytes would be noticed.
  compte.Identifiant.D1 = 0x01020304;
  compte.Identifiant.D4[7] = 0xEE;
  compte.Nom = u"Compte";
  // Beta is the second server, so the reference is stored as 2 and cannot be confused with the
  // account's own ident, 1.
  compte.NumeroServeurDonnees = b.GetTable<TXiServeurDonnees>()->ChercherNumeroParNomSysteme(u"Beta");
  const uint32_t numeroCompte = b.GetTable<TXiUtilisateurServeurDonnees>()->CreerArticle(compte);
  TOctetsManuels attenduCompte;
  attenduCompte.U32(1).Guid(compte.Identifiant).Texte("Compte").U32(2);
  TNetXi& corpsComptes = *base.Corps(u"UTILISATEURSERVEURDONNEES");
  EXPECT_EQ(OctetsEnregistrement(corpsComptes, numeroCompte), attenduCompte.Octets);
  const auto lu = LireEnregistrement<TypeUtilisateurServeurDonnees>(corpsComptes, attenduCompte.Octets);
  EXPECT_EQ(lu.Identifiant, compte.Identifiant);
  EXPECT_EQ(lu.NumeroServeurDonnees, compte.NumeroServeurDonnees);
}

TEST(NetServeursGroupesBU, ThePlacesFamiliesAndModelsAreStoredInTheirLayouts) {
  const TBaseLue base({10, 0, 0, 1});
  TBaseXiUTI& b = base.Base();
  TGUID guid;
  guid.D1 = 0x11223344;
  guid.D4[7] = 0x99;
  TypeFamilleBU famille;
  famille.GUID = guid;
  famille.Nom = u"Classes";
  // The set is stored as one byte with one bit per kind. These two kinds take the two lowest bits,
  // hence the 0b11 expected below.
  famille.GenresFamilles = {GFBU_Utilisateur, GFBU_GroupeUtilisateurs};
  // Created before the sub-family and the relation, which both refer to it by number.
  const uint32_t numeroFamille = b.GetTable<TXiFamilleBU>()->CreerArticle(famille);
  TypeSousFamilleBU sousFamille;
  sousFamille.GUID = guid;
  sousFamille.Nom = u"3e A";
  sousFamille.NumeroFamille = numeroFamille;
  const uint32_t numeroSousFamille = b.GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);
  const uint32_t pays = b.GetTable<TXiPaysBU>()->CreerArticle(TypePaysBU{0, u"FR", u"France", u"Française"});
  const uint32_t region = b.GetTable<TXiRegionBU>()->CreerArticle(TypeRegionBU{0, u"Bretagne"});
  const uint32_t ville = b.GetTable<TXiVilleBU>()->CreerArticle(TypeVilleBU{0, u"Brest"});
  const uint32_t modele = b.GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, u"Collège"});
  const uint32_t groupe = CreerGroupe(b, u"Profs", GA_Modif, {});
  TypeUtilisateur utilisateur;
  utilisateur.Nom = u"Ana";
  utilisateur.SecretAuthentification.Login = TypeLoginOffusque(u"ana");
  const uint32_t ana = b.GetTable<TXiUtilisateur>()->CreerArticle(utilisateur);
  const uint32_t affectation = b.GetTable<TXiModeleAffectationUtilisateur>()->CreerArticle(
      TypeModeleAffectationUtilisateur{0, modele, groupe, ana, true});
  const uint32_t relation = b.GetTable<TXiRelationFamilleBU>()->CreerArticle(
      TypeRelationFamilleBU{0, GFBU_GroupeUtilisateurs, groupe, numeroFamille, numeroSousFamille});

  struct TCas {
    const char16_t* Nom;
    uint32_t Numero;
    TOctets Attendu;
  };
  // Each article is the first of its table, so the idents are 1. The literal for Française is cut
  // after \xA7 because the next letter, a, is a hexadecimal digit and would otherwise be taken
  // into the escape; Collège needs no cut, as g is not one.
  const TCas cas[] = {
      {u"FAMILLEBU", numeroFamille, TOctetsManuels().U32(1).Guid(guid).Texte("Classes").U8(0b11).Octets},
      {u"SOUSFAMILLEBU", numeroSousFamille, TOctetsManuels().U32(1).Guid(guid).Texte("3e A").U32(1).Octets},
      {u"PAYSBU", pays, TOctetsManuels().U32(1).Texte("FR").Texte("France").Texte("Fran\xC3\xA7" "aise").Octets},
      {u"REGIONBU", region, TOctetsManuels().U32(1).Texte("Bretagne").Octets},
      {u"VILLEBU", ville, TOctetsManuels().U32(1).Texte("Brest").Octets},
      {u"ModeleServeurDonnees", modele, TOctetsManuels().U32(1).Texte("Coll\xC3\xA8ge").Octets},
      {u"ModeleAffectationUtilisateur", affectation, TOctetsManuels().U32(1).U32(1).U32(1).U32(1).U8(1).Octets},
      {u"RELATIONFAMILLEBU", relation, TOctetsManuels().U32(1).U8(GFBU_GroupeUtilisateurs).U32(1).U32(1).U32(1).Octets},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(OctetsEnregistrement(*base.Corps(c.Nom), c.Numero), c.Attendu) << StringVersUtf8(c.Nom);
  }
}

TEST(NetServeursGroupesBU, ARelationOfAnUnknownElementKindReadsElementZeroWithOneConversionError) {
  const TBaseLue base({10, 0, 0, 1});
  TBaseXiUTI& b = base.Base();
  TypeFamilleBU famille;
  famille.Nom = u"Classes";
  famille.GenresFamilles = {GFBU_Utilisateur};
  // The family and sub-family are real, so that the element is the one reference of the relation
  // that cannot be resolved.
  const uint32_t numeroFamille = b.GetTable<TXiFamilleBU>()->CreerArticle(famille);
  TypeSousFamilleBU sousFamille;
  sousFamille.Nom = u"3e A";
  sousFamille.NumeroFamille = numeroFamille;
  const uint32_t numeroSousFamille = b.GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);

  TOctetsManuels octets;
  // Ident 9, kind 2, element 5, family 1, sub-family 1. The kinds used elsewhere occupy bits 0 and
  // 1, so 2 names no table in which element 5 could be found.
  octets.U32(9).U8(2).U32(5).U32(1).U32(1);
  String erreurs;
  const auto lue = LireEnregistrement<TypeRelationFamilleBU>(*base.Corps(u"RELATIONFAMILLEBU"), octets.Octets, &erreurs);
  // The failed lookup gives 0 instead of keeping 5, and the conversion goes on: the two references
  // stored after it are still resolved.
  EXPECT_EQ(lue.NumeroElement, 0u);
  EXPECT_EQ(lue.NumeroFamille, numeroFamille);
  EXPECT_EQ(lue.NumeroSousFamille, numeroSousFamille);
  // A heading with the table and class names, then a single line for the error, joined by the line
  // break given to TexteResultatComplet.
  EXPECT_EQ(erreurs, u"Erreur conversion désérialisation RELATIONFAMILLEBU (TXiRelationFamilleBU)\n"
                     u"Article FamilleBU inexistant pour le genre");

  // Writing such a record stores element 0 under the writing heading.
  TNetXi& corps = *base.Corps(u"RELATIONFAMILLEBU");
  TConteneurParametre* net = corps.CreerEnregistrementNet();
  const TypeRelationFamilleBU relation{9, static_cast<TypeGenreFamilleBU>(2), 5, numeroFamille, numeroSousFamille};
  // The relation is passed directly and was never added to its table, which makes it possible to
  // serialise an article with an unknown kind.
  const IPtr<IResultat> erreur = corps.SerialiserArticle(&relation, net, 0, 0);
  corps.LibererEnregistrementNet(net);
  // Same error line as in the read, but this heading gives the class name without the table's
  // name.
  EXPECT_EQ(TexteResultatComplet(erreur, true, u"\n"),
            u"Erreur conversion sérialisation TXiRelationFamilleBU\nArticle FamilleBU inexistant pour le genre");
}

TEST(NetServeursGroupesBU, TheGroupsBlockWrittenEncipheredIsReadBackWholeAndHandedToTheInterventions) {
  const TBaseLue source({10, 0, 0, 1});
  // One group of each sort: the administrators' group should reach the interventions and the other
  // should not.
  CreerGroupe(source.Base(), u"Admins", GA_Admin, {7}, OCGU_Admin);
  CreerGroupe(source.Base(), u"Profs", GA_Modif, {1, 2, 250});
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte;
  {
    TFormateurBinaireLocal formateur(flux, contexte);
    // Writes the table's whole block, unlike OctetsEnregistrement, which bypasses the block and
    // therefore the cipher.
    source.Corps(u"GroupeUtilisateurs")->Serialiser(formateur, TFSTout::Classe());
  }
  const TOctets octets = flux.Bytes();
  // The records are enciphered: no name is in clear.
  const std::string texte(octets.begin(), octets.end());
  // The name is plain ASCII, so in clear its five bytes would stand side by side and the search
  // would find them.
  EXPECT_EQ(texte.find("Profs"), std::string::npos);

  // Read back by the same base (its keys), its table emptied.
  const TBaseLue& lue = source;
  // Without this, the two groups counted after the read could be the ones created above, and the
  // test would pass even if nothing had been read.
  lue.Base().GetTable<TXiGroupeUtilisateurs>()->ViderTable();
  TNetXi& corps = *lue.Corps(u"GroupeUtilisateurs");
  IPtr<TInterventionsEnregistrees> interventions = Creer<TInterventionsEnregistrees>();
  dynamic_cast<TNetXiBaseUtilisateurs&>(corps).SetInterventions(interventions);
  TFluxLectureOctets lecture(octets.data(), static_cast<int64_t>(octets.size()));
  {
    TFormateurBinaireLocal formateur(lecture, contexte);
    corps.Deserialiser(formateur, TFSTout::Classe());
  }
  EXPECT_EQ(lecture.GetPosition(), lecture.GetSize());
  auto* groupes = lue.Base().GetTable<TXiGroupeUtilisateurs>();
  // Stops the test when the count is wrong, since the lookup by name that follows relies on the
  // group being there.
  ASSERT_EQ(groupes->GetNbArticles(), 2);
  const TypeGroupeUtilisateurs profs = groupes->GetArticle(groupes->ChercherNumeroParNom(u"Profs"));
  EXPECT_EQ(profs.Droits, (TOctets{1, 2, 250}));
  EXPECT_TRUE(profs.Synchronise);
  // One call and no more: the data version equals the one the base writes, so Profs is not an
  // older format and is handed to nobody.
  EXPECT_EQ(interventions->Appels, (std::vector<TAppel>{{1, u"Admins", {7}, {}, {}}}));
}

// ---- Runtime state of the servers

struct TBaseServeurs : TBaseLue {
  // Always the same three servers, so two separately built instances have the same idents: 1 and 2
  // for the data servers, 1 for the secondary. States written from one can thus be read into
  // another.
  TBaseServeurs() : TBaseLue({10, 0, 0, 1}) {
    Alpha = CreerServeurDonnees(Base(), u"Alpha");
    Beta = CreerServeurDonnees(Base(), u"Beta");
    TypeServeurSecondaire secondaire;
    secondaire.GUID = u"{S}";
    secondaire.NumeroServeurDonnees = Beta;
    Secondaire = Base().GetTable<TXiServeurSecondaire>()->CreerArticle(secondaire);
    Utilisateur.D1 = 0xA1B2C3D4;
    Utilisateur.D4[0] = 0x55;
  }
  // Casting to a reference throws when the table's body does not handle states, so a wrong body
  // ends the test at once.
  TNetCorpsServeursBU& CorpsDonnees() const { return dynamic_cast<TNetCorpsServeursBU&>(*Corps(u"ServeurDonnees")); }
  TNetCorpsServeursBU& CorpsSecondaires() const {
    return dynamic_cast<TNetCorpsServeursBU&>(*Corps(u"ServeurSecondaire"));
  }
  template <class T, class TTable>
  void DonnerEtat(uint32_t ANumero, TypeEtatServeur AEtat, const TGUID& AUtilisePar) const {
    // Works on a copy of the article and puts it back whole, which leaves the other fields as they
    // were. ASSERT_TRUE requires a function returning void, and on failure it leaves this helper,
    // not the calling test.
    auto* table = Base().GetTable<TTable>();
    T article = table->GetArticle(ANumero);
    article.Etat = AEtat;
    article.UtilisePar = AUtilisePar;
    ASSERT_TRUE(table->RemplacerArticle(ANumero, &article));
  }
  TOctets Ecrire() const {
    TMemoryStream flux;
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    // Data servers first, then secondary ones. The stream does not name its tables, so Lire has to
    // go through them in the same order.
    CorpsDonnees().EcrireEtatsServeurs(formateur);
    CorpsSecondaires().EcrireEtatsServeurs(formateur);
    return flux.Bytes();
  }
  // The message of the exception the read of AOctets raises; empty when it
  // raises none. Every byte is read when it raises none.
  String Lire(const TOctets& AOctets) const {
    TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    try {
      CorpsDonnees().LireEtatsServeurs(formateur);
      CorpsSecondaires().LireEtatsServeurs(formateur);
    } catch (const Exception& e) {
      // An exception from either table ends the read here and skips the check on the final
      // position, which would fail on a stream abandoned halfway.
      return e.Message();
    }
    EXPECT_EQ(flux.GetPosition(), flux.GetSize());
    return String();
  }

  uint32_t Alpha = 0;
  uint32_t Beta = 0;
  uint32_t Secondaire = 0;
  TGUID Utilisateur;
};

TEST(NetServeursGroupesBU, TheServersStatesGoBehindCheckWordsAndComeBackToTheArticlesOfTheirIdents) {
  const TBaseServeurs source;
  source.DonnerEtat<TypeServeurDonnees, TXiServeurDonnees>(source.Beta, ES_EnService, source.Utilisateur);
  source.DonnerEtat<TypeServeurSecondaire, TXiServeurSecondaire>(source.Secondaire, ES_Lance, source.Utilisateur);
  TOctetsManuels attendu;
  // A table begins with a check word and a count, then has 24 bytes per server: ident, state on
  // four bytes, 16 bytes of user. The data servers thus take 8 + 2 x 24 = 56 bytes. Alpha was not
  // touched, yet it is written too, with its initial state.
  attendu.U32(0x01020304).U32(2).U32(1).U32(ES_Arrete).Guid(TGUID{});
  attendu.U32(2).U32(ES_EnService).Guid(source.Utilisateur);
  attendu.U32(0x01020304).U32(1).U32(1).U32(ES_Lance).Guid(source.Utilisateur);
  const TOctets octets = source.Ecrire();
  EXPECT_EQ(octets, attendu.Octets);

  // A new base in its initial state, so the states found after the read can have come only from
  // the stream.
  const TBaseServeurs lue;
  EXPECT_EQ(lue.Lire(octets), String());
  EXPECT_EQ(lue.Base().GetTable<TXiServeurDonnees>()->GetArticle(lue.Alpha).Etat, ES_Arrete);
  const TypeServeurDonnees beta = lue.Base().GetTable<TXiServeurDonnees>()->GetArticle(lue.Beta);
  EXPECT_EQ(beta.Etat, ES_EnService);
  EXPECT_EQ(beta.UtilisePar, lue.Utilisateur);
  EXPECT_EQ(lue.Base().GetTable<TXiServeurSecondaire>()->GetArticle(lue.Secondaire).Etat, ES_Lance);
  // Writing again gives the same bytes, which also covers the fields not compared one by one
  // above.
  EXPECT_EQ(lue.Ecrire(), octets);

  // An Ident the table does not know is skipped, the others read.
  TOctetsManuels inconnu;
  // The count stays at 2, the number of servers in the table, because another count is refused
  // before the entries matter. Ident 99 takes Beta's place.
  inconnu.U32(0x01020304).U32(2).U32(99).U32(ES_Lance).Guid(lue.Utilisateur);
  inconnu.U32(1).U32(ES_Lance).Guid(lue.Utilisateur);
  inconnu.U32(0x01020304).U32(1).U32(1).U32(ES_Arrete).Guid(TGUID{});
  EXPECT_EQ(lue.Lire(inconnu.Octets), String());
  EXPECT_EQ(lue.Base().GetTable<TXiServeurDonnees>()->GetArticle(lue.Alpha).Etat, ES_Lance);
  // Beta has no entry in this second stream and keeps the state from the first read: servers left
  // out are not reset.
  EXPECT_EQ(lue.Base().GetTable<TXiServeurDonnees>()->GetArticle(lue.Beta).Etat, ES_EnService);
}

TEST(NetServeursGroupesBU, AWrongCheckWordCountOrStateStopsTheStatesRead) {
  const TBaseServeurs base;
  // A valid stream of 88 bytes: 56 for the two data servers and 32 for the secondary one. The
  // cases below each spoil a single byte of it.
  const TOctets bon = base.Ecrire();
  struct TCas {
    const char* Nom;
    std::function<void(TOctets&)> Alterer;
    String Message;
  };
  // Offsets follow from that layout, low byte first. Byte 0 belongs to the first check word, byte
  // 4 to the count, byte 12 to Alpha's state after its ident at 8, and byte 56 opens the second
  // table. The check word and count errors have different messages, so the cases show which test
  // stopped the read.
  const TCas cas[] = {
      {"check word", [](TOctets& o) { o[0] = 0x05; }, u"décalage"},
      {"count", [](TOctets& o) { o[4] = 3; }, u"décalage entre nombre d'articles"},
      {"second table's check word", [](TOctets& o) { o[56] = 0; }, u"décalage"},
      {"state out of its enumeration", [](TOctets& o) { o[12] = 3; }, u"Etat de serveur invalide : 3"},
  };
  for (const TCas& c : cas) {
    // Each case starts from an intact copy; otherwise the first fault would stay in place and hide
    // the later ones.
    TOctets octets = bon;
    c.Alterer(octets);
    EXPECT_EQ(base.Lire(octets), c.Message) << c.Nom;
  }
  // A stream that ends inside a record raises.
  EXPECT_NE(base.Lire(TOctets(bon.begin(), bon.begin() + 20)), String());
}

// More servers than one block of entries, with deleted ones between them,
// after bytes the stream already holds: every live server once, in number
// order, in the binary form; a text formatter gets each value as its own.
TEST(NetServeursGroupesBU, ManyServersStatesGoOutInNumberOrderPastDeletedOnesInEitherForm) {
  const TBaseLue base({10, 0, 0, 1});
  auto* serveurs = base.Base().GetTable<TXiServeurDonnees>();
  std::vector<uint32_t> numeros;
  for (int32_t i = 1; i <= 150; ++i) numeros.push_back(CreerServeurDonnees(base.Base(), Format(u"S%d", i)));
  // The third, the 64th and 65th side by side, and the very last: gaps near the start, in the
  // middle and at the end. 146 servers remain.
  const std::vector<uint32_t> supprimes = {numeros[2], numeros[63], numeros[64], numeros[149]};
  ASSERT_TRUE(serveurs->SupprimerArticles(supprimes));
  std::vector<uint32_t> vivants;
  for (const uint32_t numero : numeros) {
    // Keeps creation order, which is the number order that the output is expected to follow.
    if (std::find(supprimes.begin(), supprimes.end(), numero) != supprimes.end()) continue;
    vivants.push_back(numero);
    // One number in three receives a state and the rest keep theirs, so changed and initial
    // entries alternate. Number 6 becomes ES_EnService and 9 becomes ES_Lance.
    if (numero % 3 != 0) continue;
    TypeServeurDonnees serveur = serveurs->GetArticle(numero);
    serveur.Etat = numero % 2 == 0 ? ES_EnService : ES_Lance;
    // The number is worked into both ends of the identifier, 0xC0DE0006 for server 6, so an entry
    // paired with the wrong server would be seen.
    serveur.UtilisePar.D1 = 0xC0DE0000 + numero;
    serveur.UtilisePar.D4[7] = static_cast<uint8_t>(numero);
    ASSERT_TRUE(serveurs->RemplacerArticle(numero, &serveur));
  }
  TNetCorpsServeursBU& donnees = dynamic_cast<TNetCorpsServeursBU&>(*base.Corps(u"ServeurDonnees"));
  TNetCorpsServeursBU& secondaires = dynamic_cast<TNetCorpsServeursBU&>(*base.Corps(u"ServeurSecondaire"));

  TOctetsManuels attendu;
  // Three bytes put the states at an offset that is not a multiple of four, and show that writing
  // appends to the stream instead of starting it over.
  attendu.U8(0xEE).U8(0xEF).U8(0xF0);
  attendu.U32(0x01020304).U32(static_cast<uint32_t>(vivants.size()));
  for (const uint32_t numero : vivants) {
    const TypeServeurDonnees serveur = serveurs->GetArticle(numero);
    attendu.U32(serveur.Ident).U32(static_cast<uint32_t>(serveur.Etat)).Guid(serveur.UtilisePar);
  }
  // The secondary table is empty and still writes its check word and a count of 0, followed by no
  // entry.
  attendu.U32(0x01020304).U32(0);
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte;
  {
    TFormateurBinaireLocal formateur(flux, contexte);
    // Sends the first three expected bytes through the same formatter, so the states are written
    // behind content it has already handled.
    formateur.EcrireBuffer(attendu.Octets.data(), 3);
    donnees.EcrireEtatsServeurs(formateur);
    secondaires.EcrireEtatsServeurs(formateur);
  }
  // Covers 3 + 8 + 146 x 24 + 8 = 3523 bytes at once, so a missing, repeated or misplaced server
  // cannot go unnoticed.
  EXPECT_EQ(flux.Bytes(), attendu.Octets);

  TMemoryStream texte;
  TMemoryStream texteAttendu;
  {
    const auto formateur = Creer<TFormateurTexte>(TEncoding::UTF8(), &texte, false, u"", u"  ");
    donnees.EcrireEtatsServeurs(*formateur);
    // The reference makes one call per value on a second formatter with the same settings. Its
    // types matter: the ident goes out as a cardinal, the check word, count and state as integers,
    // and the user as a buffer.
    const auto reference = Creer<TFormateurTexte>(TEncoding::UTF8(), &texteAttendu, false, u"", u"  ");
    reference->EcrireInteger(0x01020304);
    reference->EcrireInteger(static_cast<int32_t>(vivants.size()));
    for (const uint32_t numero : vivants) {
      const TypeServeurDonnees serveur = serveurs->GetArticle(numero);
      reference->EcrireCardinal(serveur.Ident);
      reference->EcrireInteger(static_cast<int32_t>(serveur.Etat));
      reference->EcrireBuffer(&serveur.UtilisePar, sizeof(TGUID));
    }
  }
  // Two empty outputs would be equal as well, so the text is first shown to contain something.
  EXPECT_GT(texte.GetSize(), 0);
  EXPECT_EQ(texte.Bytes(), texteAttendu.Bytes());
}

}  // namespace
}  // namespace ql::test_NetServeursGroupesBU

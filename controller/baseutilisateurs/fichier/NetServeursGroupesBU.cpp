/*
 * Moves the user base's groups and servers between their stored records and the articles in
 * memory, and picks the body class that fits each table. An instantiator compares the base's data
 * version with the layout limits and creates the matching body. That body converts each record it
 * reads, and a group then passes through the base's interventions, which need its fields and
 * rights already filled in. Server bodies also write and read back the runtime state of their
 * table, in an entry layout that both directions must keep identical.
 */
#include "controller/baseutilisateurs/fichier/NetServeursGroupesBU.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/InstanciationCorpsUTI.h"
#include "framework/base/Format.h"
#include "framework/serialisation/I_BinaryFormatter.h"

namespace ql {

namespace {

// The data version V of the base compared with AVersion: < 0 when below.
int32_t ComparerVersionDonnees(TNetBaseUTI& ANetBase, std::vector<uint32_t> AVersion) {
  return TypeVersion::Comparer(ANetBase.GetVersionDonnees(), TypeVersion::Create(std::move(AVersion)));
}

// The fields the two settings layouts share.
template <class TParametres, class TNet>
void CopierChampsTextesPublication(const TNet& ANet, TParametres& AParametres) {
  // The three ports are left out because their stored type differs between the layouts, a number
  // in one and a text in the other. Each caller has to set them itself.
  AParametres.AdresseIPEcoute = ANet.AdresseIPEcoute;
  AParametres.AdresseIPEcouteAdmin = ANet.AdresseIPEcouteAdmin;
  AParametres.Chiffre = ANet.Chiffre;
  AParametres.Racine = ANet.Racine;
  // The elements are only viewed here; assign copies them, so the settings keep their own list
  // once ANet is gone.
  const std::span<const String> adresses = ANet.AdressesIPLocale.Elements();
  AParametres.AdressesIPLocale.assign(adresses.begin(), adresses.end());
  AParametres.NomMachineLocal = ANet.NomMachineLocal;
  AParametres.AdressePublique = ANet.AdressePublique;
  AParametres.DateDerniereUtilisation = ANet.DateDerniereUtilisation;
}

// The opposite direction. The source is the current settings type whatever the layout, so only the
// stored type is a parameter. The ports are again left to the caller.
template <class TNet>
void EcrireChampsTextesPublication(const TypeParametresPublication& AParametres, TNet& ANet) {
  ANet.AdresseIPEcoute = AParametres.AdresseIPEcoute;
  ANet.AdresseIPEcouteAdmin = AParametres.AdresseIPEcouteAdmin;
  ANet.Chiffre = AParametres.Chiffre;
  ANet.Racine = AParametres.Racine;
  ANet.AdressesIPLocale.Definir(AParametres.AdressesIPLocale);
  ANet.NomMachineLocal = AParametres.NomMachineLocal;
  ANet.AdressePublique = AParametres.AdressePublique;
  ANet.DateDerniereUtilisation = AParametres.DateDerniereUtilisation;
}

// Plain decimal digits without padding: 8080 gives "8080" and 0 gives "0", not an empty text.
String TextePort(uint16_t APort) { return Utf8VersString(std::to_string(APort)); }

}  // namespace

// ---- Publication settings

void TConversionChampNet<TypeNetParametresPublication, TypeParametresPublication>::Lire(
    const TypeNetParametresPublication& ANet, TypeParametresPublication& AArticle) {
  CopierChampsTextesPublication(ANet, AArticle);
  AArticle.PortTcpEcoute = ANet.PortTcpEcoute;
  AArticle.PortTcpAdmin = ANet.PortTcpAdmin;
  AArticle.PortTcpPublic = ANet.PortTcpPublic;
}

void TConversionChampNet<TypeNetParametresPublication, TypeParametresPublication>::Ecrire(
    const TypeParametresPublication& AArticle, TypeNetParametresPublication& ANet) {
  EcrireChampsTextesPublication(AArticle, ANet);
  ANet.PortTcpEcoute = AArticle.PortTcpEcoute;
  ANet.PortTcpAdmin = AArticle.PortTcpAdmin;
  ANet.PortTcpPublic = AArticle.PortTcpPublic;
}

// Goes through a local record of the older settings type, whose ports are texts like the stored
// ones. The port texts are not parsed here: the cast at the end turns them into numbers.
void TConversionChampNet<TypeNetParametresPublicationV1, TypeParametresPublication>::Lire(
    const TypeNetParametresPublicationV1& ANet, TypeParametresPublication& AArticle) {
  TypeParametresPublicationV1 ancien;
  CopierChampsTextesPublication(ANet, ancien);
  ancien.PortTcpEcoute = ANet.PortTcpEcoute;
  ancien.PortTcpAdmin = ANet.PortTcpAdmin;
  ancien.PortTcpPublic = ANet.PortTcpPublic;
  // Replaces the whole of AArticle, so nothing it held before the read survives.
  AArticle = static_cast<TypeParametresPublication>(ancien);
}

// Needs no intermediate record, unlike the read: the numbers are turned into texts directly.
void TConversionChampNet<TypeNetParametresPublicationV1, TypeParametresPublication>::Ecrire(
    const TypeParametresPublication& AArticle, TypeNetParametresPublicationV1& ANet) {
  EcrireChampsTextesPublication(AArticle, ANet);
  ANet.PortTcpEcoute = TextePort(AArticle.PortTcpEcoute);
  ANet.PortTcpAdmin = TextePort(AArticle.PortTcpAdmin);
  ANet.PortTcpPublic = TextePort(AArticle.PortTcpPublic);
}

// ---- Groups

TNetBaseUTI* TNetCorpsGroupeUtilisateurs::GetNetBaseUTI() const { return dynamic_cast<TNetBaseUTI*>(GetNetBase()); }

// Exactly one side is filled: either the group's rights or the two former arrays. The other side
// is emptied explicitly, so the caller's variables need not be empty beforehand.
void TNetCorpsGroupeUtilisateurs::LireDroitsAnciens(const TypeDroitsGenreClientMetierAvant_9_0_0& ADroits,
                                                    TypeGroupeUtilisateurs& AGroupe,
                                                    std::vector<uint8_t>& AAnciensDroits1,
                                                    std::vector<uint8_t>& AAnciensDroits2) const {
  const TNetBaseUTI* netBase = GetNetBaseUTI();
  // A body without a TNetBaseUTI cannot tell which product wrote the file and takes the else
  // branch: the group gets no rights and both stored arrays go out as former rights.
  if (netBase != nullptr && netBase->GetProduitEcrivainLu() == PQL_KX) {
    AGroupe.Droits = OctetsDepuisEnregistrementNet(ADroits.GCM_ZTB);
    AAnciensDroits1.clear();
    AAnciensDroits2.clear();
  } else {
    AGroupe.Droits.clear();
    AAnciensDroits1 = OctetsDepuisEnregistrementNet(ADroits.GCM_ZTB);
    AAnciensDroits2 = OctetsDepuisEnregistrementNet(ADroits.GCM_VIESCOLAIRE);
  }
}

// Must run last in a read: it chooses the interventions from AGroupe.Autorisations and hands over
// the group with its rights already set.
void TNetCorpsGroupeUtilisateurs::SoumettreAuxInterventions(TypeGroupeUtilisateurs& AGroupe,
                                                            const std::vector<uint8_t>& AAnciensDroits1,
                                                            const std::vector<uint8_t>& AAnciensDroits2) {
  const IPtr<IInterventionsBaseUtilisateurs>& interventions = GetInterventions();
  TNetBaseUTI* netBase = GetNetBaseUTI();
  // Without interventions or without a user base, the group stays as it was read.
  if (!interventions || netBase == nullptr) return;
  // Tested before any version, so an administrators' group is submitted even when the file is up
  // to date, and it never reaches the two interventions on older formats.
  if (AGroupe.Autorisations == GA_Admin) {
    interventions->SurGroupeAdministration(*netBase, AGroupe, AAnciensDroits1, AAnciensDroits2);
    return;
  }
  const TypeVersion& versionLue = netBase->GetVersionFichierLu();
  // This is the version of the file read, whereas the instantiators choose the layout from the
  // data version. A file equal to or newer than the current version needs no adaptation and stops
  // here.
  if (TypeVersion::Comparer(versionLue, netBase->GetVersionCourante()) >= 0) return;
  interventions->SurGroupeFormatAnterieur(*netBase, AGroupe);
  // Comes on top of the previous call, not instead of it. If the base writes 9.1.0, a file in
  // 9.0.0 gets only the first intervention, while one in 8.0.4 gets both, in this order.
  if (TypeVersion::Comparer(versionLue, TypeVersion::Create({9, 0, 0})) < 0)
    interventions->SurGroupeFormatAnterieurA9(*netBase, AGroupe, AAnciensDroits1, AAnciensDroits2);
}

// The rights are missing because their stored type changes with the layout; the caller reads them
// separately. A field that only one layout has, such as IdentO365, is dropped simply by not being
// copied.
template <class TNet>
void TNetCorpsGroupeUtilisateurs::LireChampsGroupe(const TNet& ANet, TypeGroupeUtilisateurs& AGroupe) {
  AGroupe.Ident = ANet.Ident;
  AGroupe.Nom = ANet.Nom;
  TConversionChampNet<uint32_t, TypeGenreAutorisation>::Lire(ANet.Autorisations, AGroupe.Autorisations);
  AGroupe.ConnexionAutorisee = ANet.ConnexionAutorisee;
  AGroupe.DeconnexionAuto = ANet.DeconnexionAuto;
  AGroupe.DelaiDeconnexion = ANet.DelaiDeconnexion;
  AGroupe.OrigineCreation = ANet.OrigineCreation;
  // The stored record has no such field, so each group read through here is marked as
  // synchronised.
  AGroupe.Synchronise = true;
}

// Sets neither the rights nor IdentO365: the caller writes the rights, and IdentO365 keeps the
// value ANet already has.
template <class TNet>
void TNetCorpsGroupeUtilisateurs::EcrireChampsGroupe(const TypeGroupeUtilisateurs& AGroupe, TNet& ANet) {
  ANet.Ident = AGroupe.Ident;
  ANet.Nom = AGroupe.Nom;
  TConversionChampNet<uint32_t, TypeGenreAutorisation>::Ecrire(AGroupe.Autorisations, ANet.Autorisations);
  ANet.ConnexionAutorisee = AGroupe.ConnexionAutorisee;
  ANet.DeconnexionAuto = AGroupe.DeconnexionAuto;
  ANet.DelaiDeconnexion = AGroupe.DelaiDeconnexion;
  ANet.OrigineCreation = AGroupe.OrigineCreation;
}

// The inherited conversion fills the group first, then the interventions see it. The former rights
// are passed empty because this layout keeps a single array, already in the group.
IPtr<IResultat> TNetGroupeUtilisateurs::NetEnArticle(const TypeNetGroupeUtilisateurs& ANet,
                                                     TypeGroupeUtilisateurs& AArticle) {
  IPtr<IResultat> erreur = TNetXiParNom::NetEnArticle(ANet, AArticle);
  SoumettreAuxInterventions(AArticle, {}, {});
  return erreur;
}

// Same sequence for a record that may be emptied: after the move only AArticle is used. A step
// added to one of the two reads belongs in the other as well.
IPtr<IResultat> TNetGroupeUtilisateurs::NetEnArticleEnDeplacant(TypeNetGroupeUtilisateurs&& ANet,
                                                                TypeGroupeUtilisateurs& AArticle) {
  IPtr<IResultat> erreur = TNetXiParNom::NetEnArticleEnDeplacant(std::move(ANet), AArticle);
  SoumettreAuxInterventions(AArticle, {}, {});
  return erreur;
}

// Converted by hand, since the stored rights are a pair of arrays where the group has only one.
// The common fields and the rights must both be in place before the interventions are called.
template <class TNet>
IPtr<IResultat> TNetGroupeUtilisateursAncien<TNet>::NetEnArticle(const TNet& ANet, TypeGroupeUtilisateurs& AArticle) {
  this->LireChampsGroupe(ANet, AArticle);
  std::vector<uint8_t> anciensDroits1;
  std::vector<uint8_t> anciensDroits2;
  this->LireDroitsAnciens(ANet.Droits, AArticle, anciensDroits1, anciensDroits2);
  this->SoumettreAuxInterventions(AArticle, anciensDroits1, anciensDroits2);
  return nullptr;
}

// What a later read makes of these rights depends on the product that wrote the file: with PQL_KX
// they return to the group, otherwise they come out as the first array of former rights.
template <class TNet>
IPtr<IResultat> TNetGroupeUtilisateursAncien<TNet>::ArticleEnNet(const TypeGroupeUtilisateurs& AArticle, TNet& ANet,
                                                                 uint32_t) {
  this->EcrireChampsGroupe(AArticle, ANet);
  OctetsVersEnregistrementNet(AArticle.Droits, ANet.Droits.GCM_ZTB);
  // Set explicitly, so that rights already present in ANet under the second kind are not written
  // with this group.
  OctetsVersEnregistrementNet({}, ANet.Droits.GCM_VIESCOLAIRE);
  return nullptr;
}

// The members are defined in this source file and the header declares these instantiations extern,
// so another older layout needs a line in both places.
template class TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_9_0_0>;
template class TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_8_0_4>;

// ---- Server states

template <class TArticle>
void TNetCorpsServeursBU::EcrireEtats(IFormatter& AFormateur) {
  // Written before the table is tested, so a body without a table still leaves the check words
  // that LireEtats reads first.
  EcrireMotsControle(AFormateur);
  // The cast is unchecked: TArticle has to be the table's real article type, which
  // EcrireEtatsServeurs determines.
  const auto* table = static_cast<const TXiClientServeur<TArticle>*>(GetTable());
  if (table == nullptr) return;
  // Each article read where the table keeps it, in number order (the
  // slots' order), its state checked.
  const auto pourChaqueEtat = [table](auto AEcrire) {
    const int32_t positions = table->NbPositions();
    // Positions start at 1 and include the last one. A position may hold no article and is then
    // skipped.
    for (int32_t position = 1; position <= positions; ++position) {
      const TArticleXi_* objet = table->ArticleEnPosition(position);
      if (objet == nullptr) continue;
      const auto& article = *static_cast<const TArticle*>(objet->Contenu());
      const auto etat = static_cast<int32_t>(article.Etat);
      // The same range as in LireEtats, so a state that the read would refuse is not written.
      // Raising here leaves the entries already sent in the stream.
      if (etat < 0 || etat > static_cast<int32_t>(ES_EnService))
        throw Exception(Format(NetServeursGroupesBU_RS_EtatServeurInvalide, etat));
      AEcrire(article, etat);
    }
  };
  // Other formatters receive each value through its own typed call, in the order in which
  // LireEtats asks for them.
  if (dynamic_cast<IBinaryFormatter*>(&AFormateur) == nullptr) {
    pourChaqueEtat([&](const TArticle& AArticle, int32_t AEtat) {
      AFormateur.EcrireCardinal(AArticle.Ident);
      AFormateur.EcrireInteger(AEtat);
      AFormateur.EcrireBuffer(&AArticle.UtilisePar, sizeof(TGUID));
    });
    return;
  }
  // The binary form is the values' bytes one after another: the entries
  // are laid out in a block on the stack and written a block at a time,
  // the stream's room made for all of them first.
  struct TEntreeEtat {
    // The order of these fields is the stream's format: it must follow the order of the reads in
    // LireEtats.
    uint32_t Ident;
    int32_t Etat;
    TGUID UtilisePar;
  };
  // Entries are written as raw memory, so padding would end up in the stream and shift every value
  // after it. The sum is 4 + 4 + 16 = 24 bytes.
  static_assert(sizeof(TEntreeEtat) == sizeof(uint32_t) + sizeof(int32_t) + sizeof(TGUID));
  // Only a reservation, skipped when the formatter has no stream. With position and size both at
  // 100 and 10 articles, the capacity asked for is 100 + 10 × 24 = 340.
  if (TStream* flux = AFormateur.GetFlux())
    flux->AjusterCapacite(std::max(flux->GetPosition(), flux->GetSize()) +
                          static_cast<int64_t>(table->GetNbArticles()) * static_cast<int64_t>(sizeof(TEntreeEtat)));
  constexpr size_t kEntreesParBloc = 64;
  std::array<TEntreeEtat, kEntreesParBloc> bloc;
  // Entries waiting in the block. The lambda changes it by reference, and the last write after the
  // loop relies on it.
  size_t nombre = 0;
  pourChaqueEtat([&](const TArticle& AArticle, int32_t AEtat) {
    bloc[nombre] = {AArticle.Ident, AEtat, AArticle.UtilisePar};
    // The 64th entry fills the block, which is written whole (64 × 24 = 1536 bytes) before the
    // count restarts at 0.
    if (++nombre < kEntreesParBloc) return;
    AFormateur.EcrireOctetsBruts(bloc.data(), static_cast<int64_t>(sizeof bloc));
    nombre = 0;
  });
  // Writes the incomplete last block. With 150 articles, two full blocks have gone out and 22
  // entries remain, 528 bytes; with 128 articles nothing is left to write.
  if (nombre > 0) AFormateur.EcrireOctetsBruts(bloc.data(), static_cast<int64_t>(nombre * sizeof(TEntreeEtat)));
}

template <class TArticle>
void TNetCorpsServeursBU::LireEtats(IFormatter& AFormateur) {
  // Gives the number of entries that follow; the loop trusts it and reads exactly that many.
  const int32_t nombre = LireMotsControle(AFormateur);
  auto* table = static_cast<TXiClientServeur<TArticle>*>(GetTable());
  for (int32_t i = 0; i < nombre; ++i) {
    const uint32_t ident = AFormateur.LireCardinal();
    const int32_t etat = AFormateur.LireInteger();
    TGUID utilisePar;
    // All three values are read before any check or skip, so an ignored entry still leaves the
    // stream at the start of the next one.
    AFormateur.LireBuffer(&utilisePar, sizeof(TGUID));
    // Checked before the article is looked up, so an invalid state raises even for an unknown
    // Ident. Entries handled earlier keep their new state.
    if (etat < 0 || etat > static_cast<int32_t>(ES_EnService))
      throw Exception(Format(NetServeursGroupesBU_RS_EtatServeurInvalide, etat));
    // Number 0 stands for no article. Without a table each entry ends up here, and the loop goes
    // on only to consume the stream.
    const uint32_t numero = table != nullptr ? table->ChercherNumeroParIdent(ident) : 0;
    if (numero == 0) continue;
    // A copy, changed and then put back whole, so the fields other than the two state ones keep
    // their values.
    TArticle article = table->GetArticle(numero);
    article.Etat = static_cast<TypeEtatServeur>(etat);
    article.UtilisePar = utilisePar;
    // In the table only, as the stream's articles were: nothing journalled.
    // A table hook may refuse it; the article then keeps its state.
    static_cast<void>(table->RemplacerArticle(numero, &article));
  }
}

// The article type follows the table's class. Anything that is not a secondary server table, a
// null table included, takes the second branch.
void TNetCorpsServeursBU::EcrireEtatsServeurs(IFormatter& AFormateur) {
  if (dynamic_cast<const TXiServeurSecondaire_Base*>(GetTable()) != nullptr)
    EcrireEtats<TypeServeurSecondaire>(AFormateur);
  else
    EcrireEtats<TypeServeurDonnees>(AFormateur);
}

// Must make the same choice as EcrireEtatsServeurs, because the articles are reached through an
// unchecked cast to the chosen type.
void TNetCorpsServeursBU::LireEtatsServeurs(IFormatter& AFormateur) {
  if (dynamic_cast<const TXiServeurSecondaire_Base*>(GetTable()) != nullptr)
    LireEtats<TypeServeurSecondaire>(AFormateur);
  else
    LireEtats<TypeServeurDonnees>(AFormateur);
}

// ---- Instantiators

TNetXi* TInstanciateurFamilleBU::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                            bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetFamilleBU, TXiFamilleBU>(
      ANetBase, {u"FAMILLEBU", {6, 0, 0, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurGroupeUtilisateurs::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                     bool ACacheServeurOptimise) {
  // One declaration serves the three layouts, so they differ only in the body class. The
  // comparison with 8.0.10 is independent of the layout limits below.
  const TDeclarationCorpsUTI declaration{u"GroupeUtilisateurs", {}, ATailleMoyenne, ACacheServeurOptimise,
                                         ComparerVersionDonnees(ANetBase, {8, 0, 10}) >= 0, SD_Sensible};
  // Limits are tested from the oldest up and the first match wins: 8.0.3 takes this body, 8.0.4
  // and 8.0.10 the next one, 9.0.0 the current one. A new limit must keep this ascending order.
  if (ComparerVersionDonnees(ANetBase, {8, 0, 4}) < 0)
    return InstancierCorpsUTI<TNetGroupeUtilisateursAvant_8_0_4, TXiGroupeUtilisateurs>(ANetBase, declaration);
  if (ComparerVersionDonnees(ANetBase, {9, 0, 0}) < 0)
    return InstancierCorpsUTI<TNetGroupeUtilisateursAvant_9_0_0, TXiGroupeUtilisateurs>(ANetBase, declaration);
  return InstancierCorpsUTI<TNetGroupeUtilisateurs, TXiGroupeUtilisateurs>(ANetBase, declaration);
}

TNetXi* TInstanciateurModeleServeurDonnees::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                       bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetModeleServeurDonnees, TXiModeleServeurDonnees>(
      ANetBase, {u"ModeleServeurDonnees", {4}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurPaysBU::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetPaysBU, TXiPaysBU>(ANetBase,
                                                   {u"PAYSBU", {6, 0, 0, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurRegionBU::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                           bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetRegionBU, TXiRegionBU>(
      ANetBase, {u"REGIONBU", {6, 0, 0, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurServeurDonnees::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                 bool ACacheServeurOptimise) {
  const TDeclarationCorpsUTI declaration{u"ServeurDonnees", {}, ATailleMoyenne, ACacheServeurOptimise};
  // The two layouts differ only in the publication settings, whose ports are texts before 8.0.3.
  // Data in 8.0.3 itself already takes the current body.
  if (ComparerVersionDonnees(ANetBase, {8, 0, 3}) < 0)
    return InstancierCorpsUTI<TNetServeurDonneesAvant_8_0_3, TXiServeurDonnees>(ANetBase, declaration);
  return InstancierCorpsUTI<TNetServeurDonnees, TXiServeurDonnees>(ANetBase, declaration);
}

TNetXi* TInstanciateurServeurSecondaire::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                    bool ACacheServeurOptimise) {
  const TDeclarationCorpsUTI declaration{u"ServeurSecondaire", {}, ATailleMoyenne, ACacheServeurOptimise};
  // Same limit as for the data servers, since both records embed the same publication settings;
  // the two tests have to stay in step.
  if (ComparerVersionDonnees(ANetBase, {8, 0, 3}) < 0)
    return InstancierCorpsUTI<TNetServeurSecondaireAvant_8_0_3, TXiServeurSecondaire>(ANetBase, declaration);
  return InstancierCorpsUTI<TNetServeurSecondaire, TXiServeurSecondaire>(ANetBase, declaration);
}

TNetXi* TInstanciateurSousFamilleBU::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetSousFamilleBU, TXiSousFamilleBU>(
      ANetBase, {u"SOUSFAMILLEBU", {6, 0, 0, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

// Its first version is the data version itself: created whatever the
// file's version.
TNetXi* TInstanciateurUtilisateurServeurDonnees::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                            bool ACacheServeurOptimise) {
  // A copy of the numbers, so that moving it into the declaration leaves the base's own version
  // untouched.
  std::vector<uint32_t> premiereVersion = ANetBase.GetVersionDonnees().Numeros;
  return InstancierCorpsUTI<TNetUtilisateurServeurDonnees, TXiUtilisateurServeurDonnees>(
      ANetBase, {u"UTILISATEURSERVEURDONNEES", std::move(premiereVersion), ATailleMoyenne, ACacheServeurOptimise,
                 ComparerVersionDonnees(ANetBase, {8, 0, 10}) >= 0, SD_Normale});
}

TNetXi* TInstanciateurVilleBU::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetVilleBU, TXiVilleBU>(ANetBase,
                                                     {u"VILLEBU", {6, 0, 0, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurAffectationUtilisateur::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                         bool ACacheServeurOptimise) {
  // A single layout serves each data version, so no comparison is needed and the declaration names
  // no first version.
  return InstancierCorpsUTI<TNetAffectationUtilisateur, TXiAffectationUtilisateur>(
      ANetBase, {u"AffectationUtilisateur", {}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurModeleAffectationUtilisateur::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                               bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetModeleAffectationUtilisateur, TXiModeleAffectationUtilisateur>(
      ANetBase, {u"ModeleAffectationUtilisateur", {4}, ATailleMoyenne, ACacheServeurOptimise});
}

TNetXi* TInstanciateurRelationFamilleBU::Instancier(TNetBaseUTI& ANetBase, int32_t ATailleMoyenne,
                                                    bool ACacheServeurOptimise) {
  return InstancierCorpsUTI<TNetRelationFamilleBU, TXiRelationFamilleBU>(
      ANetBase, {u"RELATIONFAMILLEBU", {6, 0, 0, 0}, ATailleMoyenne, ACacheServeurOptimise});
}

}  // namespace ql

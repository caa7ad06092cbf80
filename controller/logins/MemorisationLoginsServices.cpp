/*
 * Keeps service logins in two in-memory maps, one per kind of server, mirrored in a settings node.
 * The constructor fills the maps from that node through the same routine that later changes use,
 * but with saving turned off. A lookup then reads only the maps and hands back duplicates, while a
 * change updates one map and writes both maps out again. The public methods check the calling
 * sequence first, then pass their table number to the shared private routines.
 */
#include "controller/logins/MemorisationLoginsServices.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

TMemorisationLoginsServices::TMemorisationLoginsServices(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {
  // Runs last because it needs the store and fills the tables; a stored form that cannot be
  // decoded raises from here, so the object is not created.
  Charger();
}

bool TMemorisationLoginsServices::TrouverInfosLoginServeurDonnees(StringView AService, const std::vector<uint8_t>&,
                                                                  const std::vector<uint8_t>&,
                                                                  TypeInfosLoginService& AInfos) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return TrouverInfosLogin(kTableServeursDonnees, AService, AInfos);
}

void TMemorisationLoginsServices::MemoriserInfosLoginServeurDonnees(StringView AService,
                                                                    const TypeLoginOffusque& ALogin,
                                                                    const TypeMotDePasseOffusque& AEmpreinte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  MemoriserInfosLogin(kTableServeursDonnees, AService, ALogin, AEmpreinte, true);
}

bool TMemorisationLoginsServices::TrouverInfosLoginServeurSecondaire(StringView AService,
                                                                     const std::vector<uint8_t>&,
                                                                     const std::vector<uint8_t>&,
                                                                     TypeInfosLoginService& AInfos) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return TrouverInfosLogin(kTableServeursSecondaires, AService, AInfos);
}

void TMemorisationLoginsServices::MemoriserInfosLoginServeurSecondaire(StringView AService,
                                                                       const TypeLoginOffusque& ALogin,
                                                                       const TypeMotDePasseOffusque& AEmpreinte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  MemoriserInfosLogin(kTableServeursSecondaires, AService, ALogin, AEmpreinte, true);
}

void TMemorisationLoginsServices::MemoriserInfosLogin(int32_t ATable, StringView AService,
                                                      const TypeLoginOffusque& ALogin,
                                                      const TypeMotDePasseOffusque& AEmpreinte, bool ASauvegarder) {
  // Charger skips entries without a service name, so one stored under an empty name would be lost
  // at the next start; it is refused before any table changes.
  if (AService.empty()) throw Exception(ChargerChaineRessource(MemorisationLoginsServices_RS_MauvaiseUtilisation));
  TTableInfosLogin& table = FTables.at(static_cast<size_t>(ATable));
  // The duplicates are made before the table is touched, so a failure here leaves the earlier
  // entry as it was.
  TypeInfosLoginService infos{ALogin.Dupliquer(), AEmpreinte.Dupliquer()};
  // The map's transparent comparison searches with the view itself; a String key is built only for
  // a new service.
  if (const auto entree = table.find(AService); entree != table.end())
    entree->second = std::move(infos);
  else
    table.emplace(String(AService), std::move(infos));
  // Charger passes false: saving at that point would rebuild the node whose children it is still
  // walking.
  if (ASauvegarder) Sauvegarder();
}

bool TMemorisationLoginsServices::TrouverInfosLogin(int32_t ATable, StringView AService,
                                                    TypeInfosLoginService& AInfos) const {
  const TTableInfosLogin& table = FTables.at(static_cast<size_t>(ATable));
  const auto entree = table.find(AService);
  // AInfos is left untouched when the service is unknown.
  if (entree == table.end()) return false;
  AInfos = TypeInfosLoginService{entree->second.Login.Dupliquer(), entree->second.Empreinte.Dupliquer()};
  return true;
}

void TMemorisationLoginsServices::Charger() {
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  if (!FPersistance->AtteindreNoeud(kNoeudInfosLoginsServices, noeud, modele, version) || modele) return;
  for (const TNoeudDOM& infos : noeud.Enfants()) {
    // Text or comments between the elements are also child nodes and hold no entry.
    if (infos.Type() != platform::TTypeNoeudXml::Element) continue;
    // An entry without the attribute falls back to table 0, the data servers.
    const int32_t table = TXMLUtils::ValeurAttributInt(infos, kAttributGenrePublication, kTableServeursDonnees);
    const String service = TXMLUtils::ValeurTexte(infos, kNoeudService, u"");
    // The two tables are the only ones: an entry of another kind is skipped.
    if (service.empty() || (table != kTableServeursDonnees && table != kTableServeursSecondaires)) continue;
    TypeLoginOffusque login;
    TypeMotDePasseOffusque empreinte;
    // An absent or empty form leaves the default-constructed value, and the entry is still kept.
    if (const String hexa = TXMLUtils::ValeurTexte(infos, kNoeudLoginUtilisateur, u""); !hexa.empty())
      login.SetValeurHexa(hexa);
    if (const String hexa = TXMLUtils::ValeurTexte(infos, kNoeudEmpreinteUtilisateur, u""); !hexa.empty())
      empreinte.SetValeurHexa(hexa);
    // If two entries name the same service in the same table, the later one replaces the earlier.
    MemoriserInfosLogin(table, service, login, empreinte, false);
  }
}

void TMemorisationLoginsServices::Sauvegarder() {
  // The node is rebuilt from the tables alone, so an entry that Charger skipped, say with kind 2,
  // is gone after the first save.
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeudInfosLoginsServices, 1, true);
  for (const int32_t table : {kTableServeursDonnees, kTableServeursSecondaires}) {
    for (const auto& [service, infos] : FTables.at(static_cast<size_t>(table))) {
      const TNoeudDOM element = TXMLUtils::AjouterNoeudFils(noeud, kNoeudInfos);
      // These texts must match the table numbers, since Charger reads them back as the table
      // index.
      TXMLUtils::AffecterAttribut(element, kAttributGenrePublication, table == kTableServeursDonnees ? u"0" : u"1");
      TXMLUtils::AjouterNoeudTexte(element, kNoeudService, service);
      TXMLUtils::AjouterNoeudTexte(element, kNoeudLoginUtilisateur, infos.Login.GetValeurHexa());
      TXMLUtils::AjouterNoeudTexte(element, kNoeudEmpreinteUtilisateur, infos.Empreinte.GetValeurHexa());
    }
  }
  // A write refused by another process's change is told to the store's
  // change handler: nothing more to do here.
  static_cast<void>(FPersistance->EcrireFichier());
}

}  // namespace ql

// TListeJournauxHttp: the named journals of one HTTP server (its journal
// pages list, show, switch them on and off). A journal listed with a node
// name keeps its activation in the settings file, under the node
// "LOGS_<server identifier>": the child named after the journal's node
// holds a text child "ACTIF" = "1" while it is active.
//
// Main thread only, as the settings store it writes.
#pragma once

#include <map>

#include "web/http/I_ListeJournauxHttp.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TListeJournauxHttp : public TImplemente<TObjetInterfacable, IListeJournauxHttp> {
  QL_CLASSE(TListeJournauxHttp, TObjetInterfacable)

 public:
  struct TypeInfoJournal {
    IPtr<IAdministrationJournal> Journal;
    // Empty: the journal's activation is not kept.
    String NomNoeudSauvegarde;
  };

  // AIdentifiantServeur names the settings node ("LOGS_" + it), which must
  // make an XML name.
  TListeJournauxHttp(IPtr<IPersistanceParametresApplicatif> APersistance, StringView AIdentifiantServeur);

  IPtr<IAdministrationJournal> GetJournal(StringView ANom) override;
  [[nodiscard]] bool SauvegarderEtat(StringView ANom) override;
  std::vector<IPtr<IAdministrationJournal>> GetListe() override;
  String GetNomNoeudSauvegarde(StringView ANom) override;
  void AjouterJournal(const IPtr<IAdministrationJournal>& AJournal, StringView ANomNoeud) override;

  const String& GetNomNoeud() const { return FNomNoeud; }

 private:
  // Names in code-point order.
  struct TOrdrePointsCode {
    using is_transparent = void;
    bool operator()(StringView A, StringView B) const;
  };

  std::map<String, TypeInfoJournal, TOrdrePointsCode> FJournaux;
  const IPtr<IPersistanceParametresApplicatif> FPersistance;
  const String FNomNoeud;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

IPtr<IListeJournauxHttp> CreerListeJournauxHttp(const IPtr<IPersistanceParametresApplicatif>& APersistance,
                                                StringView AIdentifiantServeur);

}  // namespace ql

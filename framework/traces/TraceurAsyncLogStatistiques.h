// TTraceurAsyncLogStatistiques: an asynchronous trace writer whose day files
// go to the statistics export. Its day file is always the writer's
// last-but-one file, whatever day is asked.
//
// The tracer is freed by its owner, while the list of providers counts its
// references: so the list holds a small registration of the tracer, not the
// tracer itself; the tracer takes it out of the list and cuts it when it
// goes, after which the registration answers no file.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/TraceurAsync.h"

namespace ql {

class TInscriptionTraceurLogStatistiques;

class TTraceurAsyncLogStatistiques : public TImplemente<TTraceurAsync, IFournisseurLogStatistiques> {
  QL_CLASSE(TTraceurAsyncLogStatistiques, TTraceurAsync)

 public:
  // ANbFichiersMax: the day files kept (see TTraceurAsync). AListe may be
  // nil; given, the tracer is registered with it until it goes.
  TTraceurAsyncLogStatistiques(String ADossier, int32_t ANbFichiersMax, IPtr<IListeFournisseurLogStatistiques> AListe,
                               String ANomDossierStatistiques, TOptionsTraceurAsync AOptions = {});

  // The last-but-one file of the writer, alone, whatever ANbJours; none when
  // there is none yet.
  std::vector<String> GetFichiersDuJour(int32_t ANbJours) override;
  String GetNomDossier() override { return FNomDossierStatistiques; }

  const String& GetDossier() const { return FDossier; }

 protected:
  ~TTraceurAsyncLogStatistiques() override;

 private:
  const String FDossier;
  const IPtr<IListeFournisseurLogStatistiques> FListe;
  const String FNomDossierStatistiques;
  IPtr<TInscriptionTraceurLogStatistiques> FInscription;
};

}  // namespace ql

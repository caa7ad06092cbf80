#include "framework/invocation/services/GestionnaireReponsesServicesInvocables.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "framework/base/TextesBibliotheque.h"

namespace ql {

int32_t TGestionnaireReponsesServicesInvocables::Abonner(const IPtr<IAbonneReponseServiceInvocable>& AAbonne) {
  // A nil subscriber could never be told anything.
  if (!AAbonne) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  const int32_t numero = NumeroSuivant();
  AbonnerSous(numero, AAbonne);
  return numero;
}

int32_t TGestionnaireReponsesServicesInvocables::NumeroSuivant() {
  // Numbers are never 0 (0 means that no answer is awaited): after the
  // largest one, numbering starts again at 1.
  if (FDernierNumero == std::numeric_limits<int32_t>::max()) FDernierNumero = 0;
  return ++FDernierNumero;
}

int32_t TGestionnaireReponsesServicesInvocables::ReserverNumero() {
  const int32_t numero = NumeroSuivant();
  if (!FAbonnes.empty() && Trouver(numero) != FAbonnes.end())
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
  return numero;
}

void TGestionnaireReponsesServicesInvocables::AbonnerSous(int32_t ANumero,
                                                          const IPtr<IAbonneReponseServiceInvocable>& AAbonne) {
  // A call still awaited since the previous turn keeps its number.
  auto position = PositionDe(ANumero);
  if (position != FAbonnes.end() && position->first == ANumero)
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
  position = FAbonnes.emplace(position, ANumero, AAbonne);
  try {
    FNumerosRecents.push_back(ANumero);
  } catch (...) {
    // Nothing is added when the number cannot be kept among the recent ones.
    FAbonnes.erase(position);
    throw;
  }
}

void TGestionnaireReponsesServicesInvocables::OublierAbonnementsRecents() {
  FNumerosRecents.clear();
}

void TGestionnaireReponsesServicesInvocables::TerminerAbonnementsRecents(StringView AMessage) {
  const std::vector<int32_t> numeros = std::exchange(FNumerosRecents, {});
  // Every call is ended even when one subscriber raises; the first failure
  // is raised at the end.
  std::exception_ptr premiereErreur;
  for (int32_t numero : numeros) {
    try {
      Terminer(numero, true, AMessage);
    } catch (...) {
      if (!premiereErreur) premiereErreur = std::current_exception();
    }
  }
  if (premiereErreur) std::rethrow_exception(premiereErreur);
}

TGestionnaireReponsesServicesInvocables::TAbonnes::iterator TGestionnaireReponsesServicesInvocables::PositionDe(
    int32_t ANumero) {
  return std::lower_bound(FAbonnes.begin(), FAbonnes.end(), ANumero,
                          [](const auto& AEntree, int32_t ANumero) { return AEntree.first < ANumero; });
}

TGestionnaireReponsesServicesInvocables::TAbonnes::iterator TGestionnaireReponsesServicesInvocables::Trouver(
    int32_t ANumero) {
  const auto position = PositionDe(ANumero);
  return position != FAbonnes.end() && position->first == ANumero ? position : FAbonnes.end();
}

IPtr<IAbonneReponseServiceInvocable> TGestionnaireReponsesServicesInvocables::Retirer(int32_t ANumero) {
  auto position = Trouver(ANumero);
  if (position == FAbonnes.end()) return nullptr;
  IPtr<IAbonneReponseServiceInvocable> abonne = std::move(position->second);
  FAbonnes.erase(position);
  return abonne;
}

void TGestionnaireReponsesServicesInvocables::RecevoirReponse(int32_t ANumero, int32_t AStatut, int64_t AValeur,
                                                              const std::vector<uint8_t>& AReponse, uint32_t AInfo,
                                                              const IPtr<IContexteSerialisation>& AContexte) {
  if (AStatut != kStatutReponseComplete) {
    // A part of the answer, or one call of a callback: the subscription goes on.
    auto position = Trouver(ANumero);
    if (position == FAbonnes.end()) return;
    const IPtr<IAbonneReponseServiceInvocable> abonne = position->second;
    abonne->SurReponse(AStatut, AValeur, AReponse, AInfo, AContexte);
    return;
  }
  const IPtr<IAbonneReponseServiceInvocable> abonne = Retirer(ANumero);
  if (!abonne) return;
  abonne->SurReponse(AStatut, AValeur, AReponse, AInfo, AContexte);
  abonne->SurFin(false, StringView());
}

void TGestionnaireReponsesServicesInvocables::RecevoirException(int32_t ANumero,
                                                                std::unique_ptr<Exception> AException) {
  // For an unknown number the exception goes with AException.
  const IPtr<IAbonneReponseServiceInvocable> abonne = Retirer(ANumero);
  if (!abonne) return;
  abonne->SurException(std::move(AException));
  abonne->SurFin(false, StringView());
}

void TGestionnaireReponsesServicesInvocables::Terminer(int32_t ANumero, bool AEchec, StringView AMessage) {
  if (ANumero != 0) {
    if (const IPtr<IAbonneReponseServiceInvocable> abonne = Retirer(ANumero)) abonne->SurFin(AEchec, AMessage);
    return;
  }
  // Every subscriber: the dictionary is emptied first, so that subscribers
  // added from a SurFin stay registered. Each one is told even when another
  // raises; the first failure is raised at the end.
  const auto abonnes = std::exchange(FAbonnes, {});
  std::exception_ptr premiereErreur;
  for (const auto& [numero, abonne] : abonnes) {
    try {
      abonne->SurFin(AEchec, AMessage);
    } catch (...) {
      if (!premiereErreur) premiereErreur = std::current_exception();
    }
  }
  if (premiereErreur) std::rethrow_exception(premiereErreur);
}

}  // namespace ql

/*
 * Keeps two separate tables, one of plain object pointers and one of counted interfaces, so one
 * name can stand in both. The getters go through the Try lookups, which search this context and
 * then the parent chain; the setters change only this context's own tables.
 */
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql {

TContexteSerialisation::TContexteSerialisation(IPtr<IContexteSerialisation> AParent)
    : TImplemente(true), FParent(std::move(AParent)) {}

TObject* TContexteSerialisation::GetObjet(const String& ANom) {
  TObject* objet = nullptr;
  if (!TryGetObjet(ANom, objet)) throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  return objet;
}

void TContexteSerialisation::SetObjet(const String& ANom, TObject* AObjet) {
  // Null removes the name instead of storing a null entry, so a parent's object of the same name
  // becomes visible again.
  if (AObjet == nullptr)
    FObjets.erase(ANom);
  else
    FObjets[ANom] = AObjet;
}

IPtr<IInterface> TContexteSerialisation::GetInterface(const String& ANom) {
  IPtr<IInterface> interface;
  if (!TryGetInterface(ANom, interface))
    throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  return interface;
}

void TContexteSerialisation::SetInterface(const String& ANom, const IPtr<IInterface>& AInterface) {
  if (!AInterface)
    FInterfaces.erase(ANom);
  else
    FInterfaces[ANom] = AInterface;
}

bool TContexteSerialisation::TryGetObjet(const String& ANom, TObject*& AObjet) {
  if (auto it = FObjets.find(ANom); it != FObjets.end()) {
    AObjet = it->second;
    return true;
  }
  // Cleared first so that a miss without a parent still leaves null in the caller's variable.
  AObjet = nullptr;
  return FParent && FParent->TryGetObjet(ANom, AObjet);
}

bool TContexteSerialisation::TryGetInterface(const String& ANom, IPtr<IInterface>& AInterface) {
  if (auto it = FInterfaces.find(ANom); it != FInterfaces.end()) {
    AInterface = it->second;
    return true;
  }
  AInterface = nullptr;
  return FParent && FParent->TryGetInterface(ANom, AInterface);
}

}  // namespace ql

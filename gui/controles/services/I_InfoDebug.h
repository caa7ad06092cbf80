// What a control hands to the developers' structure inspector: commands it
// offers and HTML fragments of information by section, with the routines
// that fill them, and the dotted design outline of containers in the
// designer. Controls are widgets: the inspector finds ICommandesDebug and
// IInfoDebug on them by their C++ type.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/dessin/Type_AlignementVertical.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

class TCanvas;
class TObject;

// The section under which a piece of information shows.
enum TypeDebugGenerique : uint8_t {
  dgErreur,
  dgRecommande,
  dgInfosColonnes,
  dgInfosMenu,
  dgInfos,
  dgSurAccederHint,
};

// HTML fragments by section.
class TypeDicoDebug : public std::map<TypeDebugGenerique, String> {
 public:
  // Appends ATexte to the section's value after "<br>", or adds it.
  void AjouterTexte(TypeDebugGenerique ACle, const String& ATexte);
  // Adds every pair of ASource with AjouterTexte, then frees it; nothing
  // without one.
  void Fusionner(std::unique_ptr<TypeDicoDebug>& ASource);
};

struct TDbgCommand {
  using TCmdProc = std::function<void(const TDbgCommand& ACmd)>;
  String Name;  // the text shown
  String ClassName;
  TCmdProc Execute;
  TNotifyEvent Event;
  int32_t Tag = 0;
  TObject* Data = nullptr;
};
using TDbgCommandList = std::vector<TDbgCommand>;

class ICommandesDebug {
 public:
  static constexpr TGUID IID = QL_GUID("{D1C61374-9EB3-4179-8008-1CEA370231E3}");
  [[nodiscard]] virtual std::unique_ptr<TDbgCommandList> CommandesDebug() = 0;

 protected:
  ~ICommandesDebug() = default;
};

class IInfoDebug {
 public:
  static constexpr TGUID IID = QL_GUID("{F5184480-4CA9-4F10-9080-C198C66A1602}");
  [[nodiscard]] virtual std::unique_ptr<TypeDicoDebug> InfosDebug() = 0;

 protected:
  ~IInfoDebug() = default;
};

void AjouterCommande(TDbgCommandList& AListe, const String& ANom, const TDbgCommand::TCmdProc& AExecuter,
                     int32_t ATag = 0, TObject* AData = nullptr);
void AjouterCommandeClasse(TDbgCommandList& AListe, const String& ANom, const String& ANomClasse);

// "(left,top) (right,bottom)".
[[nodiscard]] String TexteRectDebug(const TRect& ARect);
// The text in bold red.
[[nodiscard]] String TexteErreurDebug(const String& ATexte);

// The design outline flags, added together.
inline constexpr int32_t kCadreConceptionNom = 1;        // name and class
inline constexpr int32_t kCadreConceptionBornes = 2;     // bounds
inline constexpr int32_t kCadreConceptionSansTexteSiEnfants = 4;
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// The control's client rectangle framed with a dotted grey pen, and its
// name, class and bounds as AFlags ask, placed by the two alignments.
void DessinerCadreConception(TCanvas& ACanvas, const QWidget& AControle, int32_t AFlags, TAlignment AHorizontal,
                             TVerticalAlignment AVertical);

}  // namespace ql

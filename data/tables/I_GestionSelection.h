// What a list on screen selected, kept as article numbers of its display
// table and converted to and from positions (from 1, in the order of the
// display index) at each call, so that the selection stays on the same
// lines however the table is re-sorted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionSelection : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{894F9D83-AD49-463D-868F-0903B4E28B06}");

  // The positions of the selected lines the index holds, ascending, each once.
  virtual std::vector<int32_t> GetLignesSelectionnees() = 0;
  // Selects the lines at these positions instead; a position that designates
  // no line adds nothing.
  virtual void SetLignesSelectionnees(std::span<const int32_t> ALignes) = 0;
  virtual bool EstLigneSelectionnee(int32_t ALigne) = 0;
  // The position of the first selected line in display order; 0 when none.
  virtual int32_t GetPremiereLigneSelectionnee() = 0;
  // The count of selected numbers, held by the index or not.
  virtual int32_t GetNbSelectionnes() = 0;
  // Forgets the selected numbers the index no longer holds.
  virtual void PurgerSelection() = 0;
  // The selected numbers the index holds, in display order.
  virtual std::vector<uint32_t> GetNumerosSelectionnes() = 0;
};

// A selection that also speaks in the numbers of the objects the lines stand
// for (a field of each line, its "external" number), so that a page saves
// it before rebuilding its table and selects the same objects afterwards.
// An external number 0 means "no object" unless SetAccepterZero says
// otherwise.
struct IGestionSelectionAvecNumeroArticleExterne : virtual IGestionSelection {
  static constexpr TGUID IID = QL_GUID("{523D5C5E-B180-48CC-BD2C-2F96D3EAA051}");

  // The external number of the first selected line in display order; 0 when
  // none.
  virtual uint32_t GetPremierNumeroExterne() = 0;
  // The external numbers of the selected lines, ascending, each once.
  virtual std::vector<uint32_t> GetNumerosExternes() = 0;
  virtual int32_t GetNbNumerosExternes() = 0;
  // Selects the lines whose external number is among ANumeros. The single
  // value 0 changes nothing; an empty array clears the selection.
  virtual void SetNumerosExternes(std::span<const uint32_t> ANumeros) = 0;
  // The external numbers of the selected lines in display order, each once,
  // 0 included whatever SetAccepterZero says.
  virtual std::vector<uint32_t> GetNumerosExternesOrdonnes() = 0;
  virtual void SetAccepterZero(bool AValeur) = 0;
};

}  // namespace ql

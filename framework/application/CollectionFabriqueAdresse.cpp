#include "framework/application/CollectionFabriqueAdresse.h"

namespace ql {

std::unique_ptr<TStringList> TFabriqueurAdresseCollection::SplitAdresse(StringView AAdresse) {
  if (AAdresse.empty()) return nullptr;
  auto parties = std::make_unique<TStringList>();
  size_t debut = 0;
  for (;;) {
    const size_t point = AAdresse.find(u'.', debut);
    parties->Add(String(AAdresse.substr(debut, point == StringView::npos ? StringView::npos : point - debut)));
    if (point == StringView::npos) break;
    debut = point + 1;
  }
  return parties;
}

}  // namespace ql

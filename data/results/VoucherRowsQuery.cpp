#include "data/results/VoucherRowsQuery.h"

#include "data/results/StreamToTable.h"
#include "data/results/VoucherRowSource.h"

namespace results {

QString VoucherRowsQuery::sql(const VoucherRowsRequest &request, bool activeYear)
{
    const QString chosen = QStringLiteral("SELECT vs.* FROM ") + voucherRowSource(request.condition, false)
        + voucherRowFilter(request.condition, request.params, activeYear ? std::optional<qint64>(0) : std::nullopt)
              .where;
    QString sql = QStringLiteral("SELECT r.*");
    QString joins;
    if (request.names) {
        sql += QStringLiteral(", K.NAME AS KOLL_NAME, MO.NAME AS MOIN_NAME, T.TNAME AS TFSL_NAME, "
                              "P1.NAME AS PERSON_NAME");
        joins = QStringLiteral(" LEFT JOIN KOLL K ON K.KCOD = r.KCOD"
                               " LEFT JOIN MOIN MO ON MO.KCOD = r.KCOD AND MO.MCOD = r.MCOD"
                               " LEFT JOIN TFSL T ON T.KCOD = r.KCOD AND T.MCOD = r.MCOD AND T.TCOD = r.TCOD"
                               " LEFT JOIN PERSON P1 ON P1.CODE = r.BCOD");
    }
    sql += QStringLiteral(" FROM (") + chosen + QStringLiteral(") r") + joins;
    switch (request.order) {
    case VoucherRowOrder::None: break;
    case VoucherRowOrder::DateSerialRow: sql += QStringLiteral(" ORDER BY r.DAT, r.SHOM, r.RADF"); break;
    case VoucherRowOrder::SerialRow: sql += QStringLiteral(" ORDER BY r.SHOM, r.RADF"); break;
    }
    return sql;
}

std::unique_ptr<fb::RowStream> VoucherRowsQuery::open(fb::Attachment &db, const VoucherRowsRequest &request,
                                                      fb::Transaction *transaction)
{
    const std::optional<qint64> activeYear = companyActiveYear(db, transaction);
    return std::make_unique<fb::RowStream>(db, sql(request, activeYear.has_value()),
                                           voucherRowFilter(request.condition, request.params, activeYear).params,
                                           transaction);
}

qint64 VoucherRowsQuery::appendTo(ResultTable &table, fb::Attachment &db, const VoucherRowsRequest &request,
                       fb::Transaction *transaction, const fb::RowStream::CancelCheck &cancelled)
{
    return appendOpenedRows(table, [&] { return open(db, request, transaction); }, cancelled);
}

} // namespace results

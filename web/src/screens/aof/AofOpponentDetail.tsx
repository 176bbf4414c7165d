// One All-in or Fold opponent opened: his all-in share per spot beside the
// pool's, and the hands he showed.

import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { TableHead, useNumberFormat } from "../../widgets";
import { orderSpotKeys, parseAofSpot, poolVerdict, spotLabel, spotText, type AofPlayer } from "./aof";
import { pctText } from "./aofNumbers";

export function AofOpponentDetail({ player }: { player: AofPlayer }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const keys = orderSpotKeys(Object.keys(player.spots));
  return (
    <div className="aof-opp-detail">
      <div>
        <h3 className="section-label">{t("aof.opp.spots")}</h3>
        <div className="aof-table-wrap">
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("aof.col.spot") },
                { label: t("aof.col.n"), num: true },
                { label: t("aof.opp.col.player_pct"), num: true },
                { label: t("aof.opp.col.pool_pct"), num: true },
                { label: t("aof.opp.col.verdict"), hidden: true },
              ]}
            />
            <tbody>
              {keys.map((k) => {
                const s = player.spots[k];
                const verdict = poolVerdict(s);
                return (
                  <tr key={k}>
                    <th scope="row">{spotLabel(t, parseAofSpot(k))}</th>
                    <td className="num">{fmt.int(s.n)}</td>
                    <td className="num">{pctText(fmt, s.allin_pct)}</td>
                    <td className="num">{pctText(fmt, s.pool_pct)}</td>
                    <td>
                      {verdict !== null && (
                        <span className={classNames("pill small", verdict === "looser" ? "warn" : "accent")}>
                          {t(`aof.opp.${verdict}`)}
                        </span>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      </div>
      <div>
        <h3 className="section-label">{t("aof.opp.shown", { n: player.shown.length })}</h3>
        {player.shown.length === 0 ? (
          <p className="muted">{t("aof.opp.shown_none")}</p>
        ) : (
          <div className="aof-shown">
            {player.shown.map((s, i) => {
              const spot = parseAofSpot(s.spot, s.position);
              return (
                <span key={i} className={classNames("chip aof-shown-chip", s.action === "allin" && "accent")}>
                  <strong>{s.hand}</strong> {spot.position} · {spotText(t, spot)} · {t(`aof.act.${s.action}`)}
                </span>
              );
            })}
          </div>
        )}
      </div>
    </div>
  );
}

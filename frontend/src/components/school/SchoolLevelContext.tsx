// The school level context: the enabled levels and default level from the
// school settings, and the level the Students and Classes tabs work on.

import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { getSchoolSettings } from '@/platform/services/school';
import { ALL_LEVELS, isLevel, levelsTitle, normalizeLevel, type LevelId } from './levelMeta';

export interface SchoolLevelValue {
  enabledLevels: LevelId[];
  defaultLevel: LevelId;
  activeLevel: LevelId;
  setActiveLevel: (level: LevelId) => void;
  institutionTitle: string;
  refreshSettings: () => Promise<void>;
  loading: boolean;
}

const SchoolLevelContext = createContext<SchoolLevelValue | null>(null);

interface Loaded {
  enabledLevels: LevelId[];
  defaultLevel: LevelId;
  institutionName: string;
}

export function readSettings(data: unknown): Loaded | null {
  if (!data || typeof data !== 'object') return null;
  const d = data as Record<string, unknown>;
  const levels = Array.isArray(d.enabledLevels) ? d.enabledLevels.filter(isLevel) : [];
  return {
    enabledLevels: levels.length ? levels : ALL_LEVELS,
    defaultLevel: normalizeLevel(d.defaultLevel),
    institutionName: typeof d.institutionName === 'string' ? d.institutionName : '',
  };
}

export function SchoolLevelProvider({ children }: { children: ReactNode }) {
  const [settings, setSettings] = useState<Loaded | null>(null);
  const [active, setActive] = useState<LevelId>('primary');
  const [loading, setLoading] = useState(true);

  const refreshSettings = useCallback(async () => {
    try {
      const reply = await getSchoolSettings();
      const loaded = reply?.success ? readSettings(reply.data) : null;
      if (loaded) {
        setSettings(loaded);
        setActive((current) => (loaded.enabledLevels.includes(current) ? current : loaded.defaultLevel));
      }
    } catch {
      // the defaults stay
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void refreshSettings();
  }, [refreshSettings]);

  const value = useMemo<SchoolLevelValue>(() => {
    const enabledLevels = settings?.enabledLevels ?? ALL_LEVELS;
    const defaultLevel = settings?.defaultLevel ?? 'primary';
    const name = settings?.institutionName ?? '';
    return {
      enabledLevels,
      defaultLevel,
      activeLevel: enabledLevels.includes(active) ? active : defaultLevel,
      setActiveLevel: setActive,
      institutionTitle: name !== '' ? name : levelsTitle(enabledLevels),
      refreshSettings,
      loading,
    };
  }, [settings, active, refreshSettings, loading]);

  return <SchoolLevelContext.Provider value={value}>{children}</SchoolLevelContext.Provider>;
}

export function useSchoolLevel(): SchoolLevelValue {
  const value = useContext(SchoolLevelContext);
  if (!value) throw new Error('useSchoolLevel must be used within SchoolLevelProvider');
  return value;
}

// The Settings tab's level choices: ticking appends, unticking removes
// unless it is the last level, and the default follows the ticked levels.

import type { LevelId } from './levelMeta';

export interface LevelChoice {
  enabledLevels: LevelId[];
  defaultLevel: LevelId;
}

export function toggleLevel(choice: LevelChoice, level: LevelId): LevelChoice {
  const ticked = choice.enabledLevels.includes(level);
  if (ticked && choice.enabledLevels.length === 1) return choice;
  const enabledLevels = ticked ? choice.enabledLevels.filter((l) => l !== level) : [...choice.enabledLevels, level];
  const defaultLevel = enabledLevels.includes(choice.defaultLevel) ? choice.defaultLevel : enabledLevels[0];
  return { enabledLevels, defaultLevel };
}

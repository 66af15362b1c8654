// The core's sources as `core/sources.txt` lists them, and the unity batches
// the build script compiles them in.

#[derive(Clone, Copy, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub enum Part {
    Hot,
    Cold,
    Rest,
}

impl Part {
    pub fn name(self) -> &'static str {
        match self {
            Part::Hot => "hot",
            Part::Cold => "cold",
            Part::Rest => "rest",
        }
    }
}

#[derive(Debug)]
struct Source {
    part: Part,
    path: String,
    weight: u32,
}

#[derive(Debug)]
struct Family {
    part: Part,
    weight: u32,
    paths: Vec<String>,
}

// The sources of the library the derive links (tool sources left out), with
// the weights that the batches are cut by.
#[derive(Debug)]
pub struct SourceList {
    batch: u32,
    sources: Vec<Source>,
    families: Vec<Family>,
}

#[derive(Debug, PartialEq, Eq)]
pub struct Batch {
    pub name: String,
    pub part: Part,
    pub weight: u32,
    // In the order of the list.
    pub paths: Vec<String>,
}

fn weight(word: Option<&str>, line: usize) -> Result<u32, String> {
    match word.map(str::parse::<u32>) {
        Some(Ok(w)) if w > 0 => Ok(w),
        _ => Err(format!("line {line}: expected a weight in milliseconds")),
    }
}

pub fn parse(text: &str) -> Result<SourceList, String> {
    let mut batch = None;
    let mut sources: Vec<Source> = Vec::new();
    let mut families: Vec<(usize, u32, Vec<String>)> = Vec::new();
    for (i, raw) in text.lines().enumerate() {
        let line = i + 1;
        let mut words = raw.split_whitespace();
        let first = match words.next() {
            None => continue,
            Some(w) if w.starts_with('#') => continue,
            Some(w) => w,
        };
        let part = match first {
            "batch" => {
                batch = Some(weight(words.next(), line)?);
                continue;
            }
            "family" => {
                let weight = weight(words.next(), line)?;
                let paths: Vec<String> = words.map(str::to_string).collect();
                if paths.len() < 2 {
                    return Err(format!("line {line}: a family has two sources or more"));
                }
                families.push((line, weight, paths));
                continue;
            }
            "tool" => continue,
            "hot" => Part::Hot,
            "cold" => Part::Cold,
            "rest" => Part::Rest,
            other => return Err(format!("line {line}: unknown part `{other}`")),
        };
        let path = match words.next() {
            Some(p) => p.to_string(),
            None => return Err(format!("line {line}: expected a source path")),
        };
        let weight = weight(words.next(), line)?;
        if words.next().is_some() {
            return Err(format!("line {line}: unexpected text after the weight"));
        }
        if sources.iter().any(|s| s.path == path) {
            return Err(format!("line {line}: `{path}` is listed twice"));
        }
        sources.push(Source { part, path, weight });
    }
    let batch = batch.ok_or("no `batch` line")?;
    // Each family of listed sources of one part.
    let families = families
        .into_iter()
        .map(|(line, weight, paths)| {
            let parts: Vec<Option<Part>> = paths
                .iter()
                .map(|p| sources.iter().find(|s| &s.path == p).map(|s| s.part))
                .collect();
            match parts[0] {
                Some(part) if parts.iter().all(|p| *p == Some(part)) => Ok(Family {
                    part,
                    weight,
                    paths,
                }),
                _ => Err(format!(
                    "line {line}: the sources of a family must be listed, in one part"
                )),
            }
        })
        .collect::<Result<Vec<Family>, String>>()?;
    Ok(SourceList {
        batch,
        sources,
        families,
    })
}

impl SourceList {
    // Each part in about `batch` milliseconds a batch, at least one batch a
    // part: longest first, each into the lightest batch so far. Heaviest
    // batch first, so that it starts first.
    pub fn batches(&self) -> Vec<Batch> {
        let mut all = Vec::new();
        for part in [Part::Hot, Part::Cold, Part::Rest] {
            all.extend(self.part_batches(part));
        }
        all.sort_by(|a, b| b.weight.cmp(&a.weight).then_with(|| a.name.cmp(&b.name)));
        all
    }

    fn part_batches(&self, part: Part) -> Vec<Batch> {
        let position = |path: &str| self.sources.iter().position(|s| s.path == path);
        // Units placed whole: a family light enough for one batch, else each
        // source alone.
        let mut units: Vec<(u32, Vec<&str>)> = Vec::new();
        let mut placed: Vec<&str> = Vec::new();
        for family in &self.families {
            if family.part == part && family.weight <= self.batch {
                let paths: Vec<&str> = family.paths.iter().map(String::as_str).collect();
                placed.extend(&paths);
                units.push((family.weight, paths));
            }
        }
        for s in self.sources.iter().filter(|s| s.part == part) {
            if !placed.contains(&s.path.as_str()) {
                units.push((s.weight, vec![s.path.as_str()]));
            }
        }
        let total: u32 = units.iter().map(|u| u.0).sum();
        let count = ((total + self.batch - 1) / self.batch).max(1) as usize;
        units.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(&b.1)));

        let mut loads = vec![0u32; count];
        let mut members: Vec<Vec<&str>> = vec![Vec::new(); count];
        for (weight, paths) in units {
            let lightest = (0..count).min_by_key(|&i| (loads[i], i)).unwrap_or(0);
            loads[lightest] += weight;
            members[lightest].extend(paths);
        }
        members
            .into_iter()
            .zip(loads)
            .enumerate()
            .filter(|(_, (paths, _))| !paths.is_empty())
            .map(|(i, (mut paths, weight))| {
                paths.sort_by_key(|p| position(p));
                Batch {
                    name: format!("{}-{i}", part.name()),
                    part,
                    weight,
                    paths: paths.into_iter().map(str::to_string).collect(),
                }
            })
            .collect()
    }
}
